// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "app/ScreenRoom.h"
#include "app/VerticalScroller.h"
#include "model/AppSettings.h"
#include "ui/main/MainView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/ViewContext.h"

#include <QHideEvent>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

MainWindow::MainWindow(ViewContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_visibility(context.settings.visibility())
{
    setObjectName(QString::fromLatin1(identifier));
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
    setWindowTitle(tr("Hushtone"));
    resize(QSize(920, 920).boundedTo(screenRoom(*this)));
    buildContent();
    connect(&m_context.settings, &AppSettings::changed, this, &MainWindow::followSettings);
}

void MainWindow::followSettings()
{
    if (m_context.settings.hasCompletedOnboarding() == m_onboardingShown)
        buildContent();
    if (m_context.settings.visibility() != m_visibility) {
        m_visibility = m_context.settings.visibility();
        Q_EMIT visibilityChanged(m_visibility);
    }
}

void MainWindow::buildContent()
{
    m_onboardingShown = !m_context.settings.hasCompletedOnboarding();
    m_content = m_onboardingShown ? createOnboardingView(m_context, nullptr)
                                  : createMainView(m_context, nullptr);
    m_scroller = new VerticalScroller(m_content, this);
    setCentralWidget(m_scroller);
    fitToScreen();
}

void MainWindow::fitToScreen()
{
    // The content's own minimum, fixed whatever the lists hold; the in-window menu bar comes
    // on top of it rather than out of it.
    const auto *bar = qobject_cast<const QMenuBar *>(menuWidget());
    const int barHeight = bar && !bar->isNativeMenuBar() ? bar->sizeHint().height() : 0;
    fitMinimumToScreen(*this, m_scroller->contentMinimum() + QSize(0, barHeight));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    fitToScreen();
    if (!m_followsScreen && windowHandle()) {
        m_followsScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::fitToScreen);
    }
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // A closed window keeps no native window nor X buffer (over 3 MB at its size); showing it
    // again creates them anew. A minimized window keeps its own. What was on screen goes
    // with it: the next showing starts the first-run flow at its first step and the main
    // view with an empty site field.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            if (isHidden()) {
                destroy();
                // The next native window is followed across screens anew.
                m_followsScreen = false;
                // The old content is deleted later, once back in the event loop that
                // delivered the close; only then is what it held free.
                connect(m_scroller, &QObject::destroyed, this, &MainWindow::contentDiscarded,
                        Qt::QueuedConnection);
                buildContent();
            }
        });
}
