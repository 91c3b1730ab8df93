#include "app/MainWindow.h"

#include "model/AppSettings.h"

#include <QLabel>

MainWindow::MainWindow(AppSettings &appSettings, QWidget *parent)
    : QMainWindow(parent), settings(appSettings), visibility(appSettings.visibility())
{
    setObjectName(QString::fromLatin1(identifier));
    setWindowTitle(tr("Hushtone"));
    resize(920, 920);
    buildContent();
    connect(&settings, &AppSettings::changed, this, &MainWindow::followSettings);
}

void MainWindow::followSettings()
{
    if (settings.hasCompletedOnboarding() == onboardingShown)
        buildContent();
    if (settings.visibility() != visibility) {
        visibility = settings.visibility();
        Q_EMIT visibilityChanged(visibility);
    }
}

void MainWindow::buildContent()
{
    onboardingShown = !settings.hasCompletedOnboarding();
    auto *content = new QLabel(onboardingShown ? tr("Welcome to Hushtone") : tr("Hushtone"), this);
    content->setAlignment(Qt::AlignCenter);
    content->setObjectName(onboardingShown ? QStringLiteral("onboarding")
                                           : QStringLiteral("content"));
    setCentralWidget(content);
    setMinimumSize(content->minimumSizeHint());
}
