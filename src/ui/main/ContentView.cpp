// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/ContentView.h"

#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
#include "engine/SystemColorFilter.h"
#include "platform/Workspace.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/Palette.h"
#include "ui/guides/GrayscaleGuideSheet.h"
#include "ui/main/AppChooserDialog.h"
#include "ui/main/AppsSection.h"
#include "ui/main/ErrorBanner.h"
#include "ui/main/FooterView.h"
#include "ui/main/HairlineDivider.h"
#include "ui/main/HeaderView.h"
#include "ui/main/ModeRow.h"
#include "ui/main/OutsideClickResignsFocus.h"
#include "ui/main/SheetOverlay.h"
#include "ui/main/WebsitesSection.h"
#include "ui/ViewContext.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr int dividerInset = 48;

} // namespace

ContentView::ContentView(ViewContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_header(new HeaderView(m_context.settings, this)),
      m_banner(new ErrorBanner(
          [this] {
              if (m_context.openWindow)
                  m_context.openWindow(QStringLiteral("fadow-help"));
          },
          [this] { m_context.workspace.setUpFrontmostFollowing(); }, this)),
      m_mode(new ModeRow(m_context.settings, this)), m_apps(new AppsSection(m_context, this)),
      m_websites(new WebsitesSection(m_context, this)),
      m_footer(new FooterView(
          m_context.settings, m_context.workspace, [this] { showGrayscaleGuide(); }, m_context.tray,
          this)),
      m_focus(new OutsideClickResignsFocus(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_banner);
    column->addWidget(new HairlineDivider(dividerInset, this));
    column->addWidget(m_mode);
    column->addWidget(new HairlineDivider(dividerInset, this));
    column->addWidget(m_apps, 1);
    column->addWidget(new HairlineDivider(dividerInset, this));
    column->addWidget(m_websites);
    column->addWidget(m_footer);
    setMinimumSize(minimumContentWidth, minimumContentHeight);

    connect(m_apps, &AppsSection::addRequested, this, &ContentView::chooseApps);
    connect(&m_context.controller, &ColorFilterController::changed, this,
            &ContentView::followController);
    connect(&m_context.workspace, &Workspace::frontmostFollowingChanged, this,
            &ContentView::followController);
    // Coming back to the program is when a permission changed elsewhere shows up.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    refreshAccess();
            });
    followController();
}

void ContentView::followController()
{
    // A failed switch comes first: it is what the screen shows now.
    const FrontmostFollowing following = m_context.workspace.frontmostFollowing();
    if (m_context.controller.lastRunFailed()) {
        // A switch was tried by now, so the filter has been looked for and its reasons are
        // there; a settings file that could not be written may have stopped the run before.
        const std::optional<WriteFailure> unsaved = m_context.controller.unsavedSettings();
        m_banner->showFailure(unsaved, unsaved ? QList<DisplayFilterCandidate>()
                                               : m_context.controller.filter().candidates());
    } else if (following != FrontmostFollowing::following)
        m_banner->showNotFollowing(following);
    m_banner->setVisible(m_context.controller.lastRunFailed() ||
                         following != FrontmostFollowing::following);
}

void ContentView::refreshAccess()
{
    // Refreshes may overlap (opening the window as the program becomes active); the watcher
    // takes them one after another and keeps what it learnt last.
    m_context.browsers.refreshAllAccess();
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (QLineEdit *field = m_websites->entryField(); field->hasFocus())
            field->clearFocus();
    });
    // Finding the running browsers reads the X server's window list, round trips that need not
    // come before the window is on screen: the refresh follows the first paint.
    m_refreshAfterPaint = true;
}

void ContentView::showGrayscaleGuide()
{
    if (m_guide)
        return;
    auto *sheet = new GrayscaleGuideSheet(m_context.workspace, m_context.controller,
                                          [this] { closeGrayscaleGuide(); });
    m_guide = new SheetOverlay(sheet, this);
    connect(m_guide, &SheetOverlay::dismissed, this, &ContentView::closeGrayscaleGuide);
}

bool ContentView::isShowingGrayscaleGuide() const
{
    return !m_guide.isNull();
}

SheetOverlay *ContentView::grayscaleGuide() const
{
    return m_guide;
}

void ContentView::closeGrayscaleGuide()
{
    if (!m_guide)
        return;
    m_guide->hide();
    m_guide->deleteLater();
    m_guide = nullptr;
}

void ContentView::chooseApps()
{
    addChosenApplications(m_context.settings,
                          AppChooserDialog::chooseApplications(m_context, this));
}

void ContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteColor(PaletteRole::paper, colorSchemeOf(this)));
    if (std::exchange(m_refreshAfterPaint, false))
        QTimer::singleShot(0, this, [this] { refreshAccess(); });
}
