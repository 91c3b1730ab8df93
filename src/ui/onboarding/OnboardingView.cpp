#include "ui/onboarding/OnboardingView.h"

#include <QCoreApplication>
#include <QLabel>

QWidget *createOnboardingView(ViewContext &, QWidget *parent)
{
    auto *view =
        new QLabel(QCoreApplication::translate("OnboardingView", "Welcome to Hushtone"), parent);
    view->setAlignment(Qt::AlignCenter);
    return view;
}
