// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "model/AppSettings.h"
#include "ui/main/MainView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/ViewContext.h"

MainWindow::MainWindow(ViewContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_visibility(context.settings.visibility())
{
    setObjectName(QString::fromLatin1(identifier));
    setWindowTitle(tr("Hushtone"));
    resize(920, 920);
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
    QWidget *content =
        m_onboardingShown ? createOnboardingView(m_context, this) : createMainView(m_context, this);
    setCentralWidget(content);
    setMinimumSize(content->minimumSizeHint().expandedTo(content->minimumSize()));
}
