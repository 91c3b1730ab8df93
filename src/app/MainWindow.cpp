#include "app/MainWindow.h"

#include "model/AppSettings.h"
#include "ui/main/MainView.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/ViewContext.h"

MainWindow::MainWindow(ViewContext &viewContext, QWidget *parent)
    : QMainWindow(parent), context(viewContext), visibility(viewContext.settings.visibility())
{
    setObjectName(QString::fromLatin1(identifier));
    setWindowTitle(tr("Hushtone"));
    resize(920, 920);
    buildContent();
    connect(&context.settings, &AppSettings::changed, this, &MainWindow::followSettings);
}

void MainWindow::followSettings()
{
    if (context.settings.hasCompletedOnboarding() == onboardingShown)
        buildContent();
    if (context.settings.visibility() != visibility) {
        visibility = context.settings.visibility();
        Q_EMIT visibilityChanged(visibility);
    }
}

void MainWindow::buildContent()
{
    onboardingShown = !context.settings.hasCompletedOnboarding();
    QWidget *content =
        onboardingShown ? createOnboardingView(context, this) : createMainView(context, this);
    setCentralWidget(content);
    setMinimumSize(content->minimumSizeHint().expandedTo(content->minimumSize()));
}
