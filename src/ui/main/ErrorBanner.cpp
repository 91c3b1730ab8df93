// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/ErrorBanner.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"

#include <algorithm>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// Shows a centred card with a message and up to two buttons, for one problem at a time. The owner
// picks the problem by calling showFailure() or showNotFollowing(); each sets both the text and
// whether the set-up button is visible, so nothing from the previous call lingers. The buttons
// only run the callbacks given here. The card itself is a plain child widget that supplies the
// geometry, while its background and border are painted by the banner beneath it.
ErrorBanner::ErrorBanner(std::function<void()> openHelp, std::function<void()> setUpFollowing,
                         QWidget *parent)
    : QWidget(parent), m_card(new QWidget(this)),
      m_text(new StyledText(QString(), DesignFonts::proportional(12, QFont::Normal),
                            PaletteRole::inkSecondary, m_card)),
      m_help(new FadowButton(tr("Open Help"), FadowButtonStyle::Variant::fadow, m_card)),
      m_setUp(
          new FadowButton(tr("Set Up GNOME Extension"), FadowButtonStyle::Variant::fadow, m_card))
{
    // Gives the banner a valid text and hides the set-up button before the owner has reported
    // anything.
    showFailure(std::nullopt);
    m_text->setLineSpacing(2);
    m_text->setWrapping(true);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(new MicroLabel(tr("Setup"), SchemeColor(PaletteRole::accent), m_card));
    column->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_setUp);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The card grows no wider than this; the equal stretches on both sides of it keep it in the
    // middle of a wider window.
    m_card->setMaximumWidth(maximumBannerWidth);
    m_card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(48, 0, 48, 18);
    row->addStretch(1);
    row->addWidget(m_card);
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The callback is moved into the connection, which owns it from here on. The check matters
    // because calling an empty std::function throws.
    connect(m_help, &QAbstractButton::clicked, this, [open = std::move(openHelp)] {
        if (open)
            open();
    });
    // This callback is empty by default, in which case a click does nothing.
    connect(m_setUp, &QAbstractButton::clicked, this, [run = std::move(setUpFollowing)] {
        if (run)
            run();
    });
}

// Gives a specific reason only when every candidate is unavailable and KWin's is so for one of two
// known causes; anything else ends in the general text. If KWin is too old and the other
// candidates are unavailable too, the Plasma 6.6 text is returned. If just one candidate has no
// "unavailable" reason, the general text is.
QString ErrorBanner::switchFailureText(const QList<DisplayFilterCandidate> &candidates)
{
    // Where no filter was found, KWin's two reasons are the ones a KDE user can act on (or at
    // least understand); a filter that was found and failed is a matter for the help.
    const bool noneFound = std::all_of(
        candidates.cbegin(), candidates.cend(),
        [](const DisplayFilterCandidate &candidate) { return candidate.unavailable.has_value(); });
    for (const DisplayFilterCandidate &candidate : candidates) {
        // An empty list makes noneFound true, but then this loop never runs and the general text
        // is used.
        if (!noneFound || candidate.kind != DisplayFilterKind::kwinColorBlindnessCorrection)
            continue;
        if (candidate.unavailable == FilterUnavailability::needsOpenGL)
            return tr("Hushtone couldn't switch the desktop's grayscale filter: KWin's "
                      "colour-blindness correction needs KWin to draw the screen with OpenGL, "
                      "and this session has no OpenGL driver that works. Open Help for "
                      "troubleshooting.");
        // Any other reason KWin may give is left to the general text after the loop.
        if (candidate.unavailable == FilterUnavailability::tooOld)
            return tr("Hushtone couldn't switch the desktop's grayscale filter: KDE Plasma has one "
                      "from version 6.6 on, and this KWin is older. Open Help for "
                      "troubleshooting.");
    }
    return tr("Hushtone couldn't switch the desktop's grayscale filter. Open Help for "
              "troubleshooting.");
}

void ErrorBanner::showFailure(const std::optional<WriteFailure> &unsaved,
                              const QList<DisplayFilterCandidate> &candidates)
{
    // An earlier showNotFollowing() may have left the button visible, and it has no bearing on
    // either failure told here.
    m_setUp->hide();
    // A failed save takes precedence: when one is given, the candidates are ignored.
    if (!unsaved) {
        m_text->setText(switchFailureText(candidates));
        return;
    }
    const QString file = QDir::toNativeSeparators(unsaved->path);
    m_text->setText(tr("Hushtone can't save its settings: %1 could not be written (%2). The screen "
                       "stays in colour until they can be saved; Hushtone tries again on the next "
                       "change.")
                        .arg(file, unsaved->reason));
}

void ErrorBanner::showNotFollowing(FrontmostFollowing following)
{
    // Of these states, this is the only one the button can help with; after a set-up that waits
    // for the next login it is hidden again.
    m_setUp->setVisible(following == FrontmostFollowing::needsShellExtension);
    // Each case below starts with this sentence and adds what the user can do about it.
    const QString cannotSee = tr("Hushtone can't see which application is in front on this "
                                 "desktop, so applications never turn the screen gray.");
    switch (following) {
    case FrontmostFollowing::needsShellExtension:
        m_text->setText(cannotSee + u' ' +
                        tr("On GNOME it needs its small GNOME Shell extension, which is not "
                           "running. Set it up to let Hushtone follow the application in front."));
        break;
    case FrontmostFollowing::afterRelogin:
        m_text->setText(cannotSee + u' ' +
                        tr("Its GNOME Shell extension is added: GNOME starts it after you log out "
                           "and in once."));
        break;
    // Callers are not to pass "following"; it shares the general text so that the banner never
    // keeps an outdated message.
    case FrontmostFollowing::unsupported:
    case FrontmostFollowing::following:
        m_text->setText(cannotSee + u' ' +
                        tr("Hushtone follows applications on GNOME, KDE Plasma, compositors such "
                           "as Sway or Hyprland, and in X11 sessions."));
        break;
    }
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = colorSchemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = 0.75;
    // Half of the 0.75 line, 0.375, is taken off each side so that the stroke stays within the
    // card's geometry.
    const QRectF shape =
        QRectF(m_card->geometry()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setBrush(SchemeColor::tint(0.04, 0.025).resolve(scheme));
    QColor border = paletteColor(PaletteRole::accent, scheme);
    // The accent is thinned to 40 % for the border, on the local copy of the colour only.
    border.setAlphaF(0.4f);
    painter.setPen(QPen(border, line));
    painter.drawRoundedRect(shape, 14, 14);
}
