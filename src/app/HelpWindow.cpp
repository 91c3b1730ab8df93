#include "app/HelpWindow.h"

#include <QLabel>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(identifier));
    setWindowTitle(tr("Hushtone Help"));
    resize(640, 720);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Hushtone Help"), this), 0, Qt::AlignCenter);
}
