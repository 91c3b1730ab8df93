// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWindow.h"

#include "ui/help/HelpView.h"

#include <QVBoxLayout>

HelpWindow::HelpWindow(ViewContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(identifier));
    setWindowTitle(tr("Hushtone Help"));
    resize(640, 720);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *content = createHelpView(context, this);
    layout->addWidget(content);
    setMinimumSize(content->minimumSizeHint().expandedTo(content->minimumSize()));
}
