// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/HeaderView.h"

#include "model/AppSettings.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/FooterLinkButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/StyledText.h"
#include "ui/main/PausedUntilText.h"
#include "ui/main/Wordmark.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Puts the wordmark and tagline on the left and the on/off state with its toggle on the right. The
// controls only write to the settings; the settings' changed signal then runs follow(), which
// rewrites status, caption, resume link and toggle together. Changes made elsewhere in the program
// therefore show up by the same route as a click here.
constexpr int taglineWidth = 380;

// The two lines under the wordmark, with "your attention" set apart in ink and semibold.
StyledText *tagline(QWidget *parent)
{
    auto *text = new StyledText(
        {{HeaderView::tr("The color drops out of everything that's trying to steal ")},
         {HeaderView::tr("your attention"), SchemeColor(PaletteRole::ink), QFont::DemiBold},
         {QStringLiteral(".\n") + HeaderView::tr("Not blocked. Not hidden. Just less alive.")}},
        DesignFonts::proportional(14, QFont::Normal), PaletteRole::inkSecondary, parent);
    text->setLineSpacing(2);
    text->setWrapping(true);
    text->setMaximumWidth(taglineWidth);
    return text;
}

} // namespace

HeaderView::HeaderView(AppSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings),
      m_status(new StyledText(QString(), DesignFonts::proportional(13, QFont::DemiBold),
                              PaletteRole::ink, this)),
      m_caption(new MicroLabel(QString(), std::nullopt, this)),
      m_toggle(new FadowToggle(tr("Hushtone"), this)),
      m_resume(new FooterLinkButton(Glyph::drop, tr("Resume now"), this))
{
    auto *left = new QVBoxLayout;
    left->setSpacing(12);
    left->addWidget(new Wordmark(this));
    left->addWidget(tagline(this));

    auto *statusBlock = new QVBoxLayout;
    statusBlock->setSpacing(3);
    statusBlock->addWidget(m_status, 0, Qt::AlignRight);
    statusBlock->addWidget(m_caption, 0, Qt::AlignRight);
    statusBlock->addWidget(m_resume, 0, Qt::AlignRight);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(12);
    statusRow->addLayout(statusBlock);
    statusRow->addWidget(m_toggle, 0, Qt::AlignVCenter);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 8, 0, 0);
    right->setSpacing(14);
    right->addLayout(statusRow);
    right->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(48, 32, 48, 22);
    row->setSpacing(32);
    row->addLayout(left);
    // Takes up the spare width and so pushes the status block to the right edge.
    row->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addLayout(right);

    // clicked comes from the user alone. toggled would also fire for the setChecked() in follow()
    // and write the state back to the settings.
    connect(m_toggle, &QAbstractButton::clicked, this,
            [this](bool on) { m_settings.setIsEnabled(on); });
    // Removing the pause is enough: the enabled state is left alone, and follow() hides the link
    // once the settings report the change.
    connect(m_resume, &QAbstractButton::clicked, this,
            [this] { m_settings.setPause(std::nullopt); });
    connect(&m_settings, &AppSettings::changed, this, &HeaderView::follow);
    // Fills in the texts, which are empty until now, without waiting for a first change.
    follow();
}

void HeaderView::follow()
{
    const bool on = m_settings.isEnabled();
    // A pause counts only while Hushtone is enabled. If it is switched off with a pause still
    // stored, the header says "off" and offers no resume link.
    const std::optional<PausePeriod> pause = on ? m_settings.pause() : std::nullopt;
    if (pause) {
        m_status->setText(tr("Hushtone is paused"));
        // The caption is worked out only when the settings change, from the end of the pause.
        m_caption->setText(pausedUntilText(pause->until));
    } else {
        m_status->setText(on ? tr("Hushtone is on") : tr("Hushtone is off"));
        m_caption->setText(on ? tr("active") : tr("paused"));
    }
    m_resume->setVisible(pause.has_value());
    // Shows the enabled state, not whether a pause is running, so the toggle stays on during a
    // pause and clicking it then switches Hushtone off.
    m_toggle->setChecked(on);
}
