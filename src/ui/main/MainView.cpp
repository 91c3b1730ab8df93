#include "ui/main/MainView.h"

#include <QCoreApplication>
#include <QLabel>

QWidget *createMainView(ViewContext &, QWidget *parent)
{
    auto *view = new QLabel(QCoreApplication::translate("MainView", "Hushtone"), parent);
    view->setAlignment(Qt::AlignCenter);
    return view;
}
