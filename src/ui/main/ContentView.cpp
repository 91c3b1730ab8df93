#include "ui/main/ContentView.h"

#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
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

namespace {

constexpr int dividerInset = 48;

} // namespace

ContentView::ContentView(ViewContext &contextRef, QWidget *parent)
    : QWidget(parent), context(contextRef), m_header(new HeaderView(context.settings, this)),
      m_banner(new ErrorBanner(
          [this] {
              if (context.openWindow)
                  context.openWindow(QStringLiteral("fadow-help"));
          },
          [this] { context.workspace.setUpFrontmostFollowing(); }, this)),
      m_mode(new ModeRow(context.settings, this)), m_apps(new AppsSection(context, this)),
      m_websites(new WebsitesSection(context, this)),
      m_footer(new FooterView(
          context.settings, context.workspace, [this] { showGrayscaleGuide(); }, context.tray,
          this)),
      focus(new OutsideClickResignsFocus(this))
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
    connect(&context.controller, &ColorFilterController::changed, this,
            &ContentView::followController);
    connect(&context.workspace, &Workspace::frontmostFollowingChanged, this,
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
    const FrontmostFollowing following = context.workspace.frontmostFollowing();
    if (context.controller.lastRunFailed())
        m_banner->showFailure(context.controller.unsavedSettings());
    else if (following != FrontmostFollowing::following)
        m_banner->showNotFollowing(following);
    m_banner->setVisible(context.controller.lastRunFailed() ||
                         following != FrontmostFollowing::following);
}

void ContentView::refreshAccess()
{
    // Refreshes may overlap (opening the window as the program becomes active); the watcher
    // takes them one after another and keeps what it learnt last.
    context.browsers.refreshAllAccess();
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (QLineEdit *field = m_websites->entryField(); field->hasFocus())
            field->clearFocus();
    });
    refreshAccess();
}

void ContentView::showGrayscaleGuide()
{
    if (guide)
        return;
    auto *sheet = new GrayscaleGuideSheet(context.workspace, [this] { closeGrayscaleGuide(); });
    guide = new SheetOverlay(sheet, this);
    connect(guide, &SheetOverlay::dismissed, this, &ContentView::closeGrayscaleGuide);
}

bool ContentView::isShowingGrayscaleGuide() const
{
    return !guide.isNull();
}

SheetOverlay *ContentView::grayscaleGuide() const
{
    return guide;
}

void ContentView::closeGrayscaleGuide()
{
    if (!guide)
        return;
    guide->hide();
    guide->deleteLater();
    guide = nullptr;
}

void ContentView::chooseApps()
{
    addChosenApplications(context.settings, AppChooserDialog::chooseApplications(context, this));
}

void ContentView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteColor(PaletteRole::paper, colorSchemeOf(this)));
}
