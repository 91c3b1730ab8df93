#include "ui/help/HelpView.h"

#include <QCoreApplication>
#include <QLabel>

QWidget *createHelpView(ViewContext &, QWidget *parent)
{
    auto *view = new QLabel(QCoreApplication::translate("HelpView", "Hushtone Help"), parent);
    view->setAlignment(Qt::AlignCenter);
    return view;
}
