// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/FooterView.h"

#include "model/AppSettings.h"
#include "platform/TrayHost.h"
#include "platform/Workspace.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/FooterLinkButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/SchemeColor.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace {

// Builds a footer row whose left side holds a menu button, a guide link and the version. The
// settings are the single source of what is shown: a menu choice only writes to them, and their
// changed signal leads to follow(), which updates the label and the tick. The tray note has its
// own path through followTray(), driven by the tray host's signals and by the opening of the menu.
// The tray host may be null, and settings and workspace are held by reference, so both must
// outlive the view.
MicroLabel *separator(QWidget *parent)
{
    return new MicroLabel(QStringLiteral("·"), SchemeColor(PaletteRole::rule), parent);
}

} // namespace

FooterView::FooterView(AppSettings &settings, Workspace &workspace, std::function<void()> openGuide,
                       TrayHost *tray, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_workspace(workspace),
      m_visibility(new FooterLinkButton(Glyph::macwindowOnRectangle, QString(), this)),
      m_menu(new QMenu(this)),
      m_guide(new FooterLinkButton(Glyph::circleLefthalfFilled, tr("Grayscale guide"), this)),
      m_version(new MicroLabel(versionText(workspace), std::nullopt, this)), m_tray(tray)
{
    m_visibility->setToolTip(tr("Choose where Hushtone appears: taskbar, tray, or both."));
    m_guide->setToolTip(tr("Which grayscale filter Hushtone uses on this desktop."));

    m_menu->addSection(tr("Show Hushtone"));
    // The group is exclusive by default, so ticking one place unticks the others.
    auto *choices = new QActionGroup(m_menu);
    for (AppVisibility option : allAppVisibilities) {
        QAction *action = m_menu->addAction(displayName(option));
        action->setCheckable(true);
        // follow() finds the action to tick by comparing this value with the current setting.
        action->setData(rawValue(option));
        choices->addAction(action);
        // The option is captured by value because the loop variable is gone by the time the action
        // is triggered.
        connect(action, &QAction::triggered, this,
                [this, option] { m_settings.setVisibility(option); });
    }
    // Tray only then keeps the taskbar entry as well, or nothing would show that Hushtone runs.
    m_noTray = m_menu->addAction(tr("This desktop has no tray"));
    // This is a note, not a choice: it can't be picked, and as it is not checkable follow() passes
    // over it.
    m_noTray->setEnabled(false);
    if (m_tray) {
        // The desktop is asked at start without waiting for it; opening the menu before its
        // answer came waits for it.
        connect(m_tray, &TrayHost::answered, this, &FooterView::followTray);
        connect(m_tray, &TrayHost::availabilityChanged, this, &FooterView::followTray);
        connect(m_menu, &QMenu::aboutToShow, this, &FooterView::followTray);
    }
    connect(m_visibility, &QAbstractButton::clicked, this, [this] {
        // Opens the menu with its corner at the button's lower left. popup() returns at once
        // instead of waiting for a choice.
        m_menu->popup(m_visibility->mapToGlobal(QPoint(0, m_visibility->height())));
    });
    connect(m_guide, &QAbstractButton::clicked, this, [open = std::move(openGuide)] {
        if (open)
            open();
    });

    auto *left = new QHBoxLayout;
    left->setSpacing(6);
    left->addWidget(m_visibility, 0, Qt::AlignVCenter);
    left->addWidget(separator(this), 0, Qt::AlignVCenter);
    left->addWidget(m_guide, 0, Qt::AlignVCenter);
    left->addWidget(separator(this), 0, Qt::AlignVCenter);
    left->addWidget(m_version, 0, Qt::AlignVCenter);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(48, 12, 48, 12);
    row->addLayout(left);
    row->addStretch(1);
    row->addWidget(new MicroLabel(tr("nothing blocked · nothing lost"), std::nullopt, this), 0,
                   Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The signal reports later changes only, so the first state is filled in by the direct call
    // below.
    connect(&m_settings, &AppSettings::changed, this, &FooterView::follow);
    follow();
    // With a tray host that has not answered yet, the call is left to its signal so that building
    // the window does not wait. Without a host there is nothing to wait for, and the note is
    // hidden straight away.
    if (!m_tray || m_tray->hasAnswered())
        followTray();
}

QString FooterView::versionText(Workspace &workspace)
{
    // A version of "1.2" gives "v1.2"; an absent or an empty one gives "v0.1".
    const std::optional<QString> known = workspace.ownApplication().version;
    return QStringLiteral("v") + (known && !known->isEmpty() ? *known : QStringLiteral("0.1"));
}

void FooterView::follow()
{
    const AppVisibility current = m_settings.visibility();
    const QString label = tr("Show: ") + displayName(current);
    // The signal also arrives for settings that have nothing to do with this label; the check
    // spares the row a new layout then.
    if (m_visibility->text() != label) {
        m_visibility->setText(label);
        m_visibility->updateGeometry();
    }
    for (QAction *action : m_menu->actions()) {
        // Skips the section title and the tray note. setChecked() does not emit triggered, so
        // ticking an action here does not write the setting back.
        if (action->isCheckable())
            action->setChecked(action->data().toString() == rawValue(current));
    }
}

void FooterView::followTray()
{
    // The note needs a host that reports no tray; without a host it stays hidden.
    m_noTray->setVisible(m_tray && !m_tray->isAvailable());
}

void FooterView::showEvent(QShowEvent *event)
{
    // Reads the version again each time the footer is shown, so it isn't fixed at what was known
    // on construction.
    m_version->setText(versionText(m_workspace));
    QWidget::showEvent(event);
}

void FooterView::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = colorSchemeOf(this);
    QPainter painter(this);
    const QColor fill = scheme == ColorScheme::dark ? QColor::fromRgbF(0.086f, 0.086f, 0.086f)
                                                    : QColor::fromRgbF(0.925f, 0.91f, 0.882f);
    painter.fillRect(rect(), fill);
    painter.setRenderHint(QPainter::Antialiasing);
    // A hairline along the top edge, painted after the fill, which would otherwise cover it.
    painter.fillRect(QRectF(0, 0, width(), 0.5), SchemeColor::tint(0.08, 0.08).resolve(scheme));
}
