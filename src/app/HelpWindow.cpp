// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWindow.h"

#include "app/ScreenRoom.h"
#include "ui/help/HelpView.h"

#include <QShortcut>
#include <QVBoxLayout>

HelpWindow::HelpWindow(ViewContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(identifier));
    // Help is read and put away: Escape closes it, as Ctrl+W does.
    for (const QKeySequence &keys :
         {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    setWindowTitle(tr("Hushtone Help"));
    resize(QSize(640, 720).boundedTo(screenRoom(*this)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = createHelpView(context, this);
    layout->addWidget(m_content);
    fitMinimumToScreen(*this, m_content->minimumSize());
}

void HelpWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame the window manager draws is known once the window is on screen.
    fitMinimumToScreen(*this, m_content->minimumSize());
}
