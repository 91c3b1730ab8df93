// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AccessibilityConsent.h"

#include "browsers/Browser.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace {

// Puts a yes-or-no question about reading the browser's front tab to the user and returns the
// answer as a bool. askForAccessibilityConsent chooses the thread; showDialog builds a modal box
// there and stays in its own event loop until the user answers. Nothing is remembered between
// calls, so a caller that asks twice shows the dialog twice.
bool showDialog(const Browser &browser)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::translate("AccessibilityConsent", "Hushtone"));
    box.setIcon(QMessageBox::Question);
    box.setText(QApplication::translate("AccessibilityConsent",
                                        "Allow Hushtone to read which website %1 shows?")
                    .arg(browser.name));
    box.setInformativeText(QApplication::translate(
        "AccessibilityConsent",
        "Hushtone reads the address of the front tab through the desktop's accessibility "
        "support, so that listed websites can turn the screen gray. Allowing this turns "
        "accessibility support on for your whole session; assistive tools such as screen "
        "readers can then read applications too. A browser that is already running may have "
        "to be restarted."));
    QPushButton *allow = box.addButton(QApplication::translate("AccessibilityConsent", "Allow"),
                                       QMessageBox::AcceptRole);
    box.addButton(QApplication::translate("AccessibilityConsent", "Don't Allow"),
                  QMessageBox::RejectRole);
    box.exec();
    // Comparing with the Allow button itself makes Escape or closing the box count as a refusal.
    return box.clickedButton() == allow;
}

} // namespace

bool askForAccessibilityConsent(const Browser &browser)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no GUI thread to show a dialog on, so the answer is
    // no.
    if (!app)
        return false;
    // A blocking queued call to the thread it is made from would deadlock, so the GUI thread shows
    // the dialog directly.
    if (QThread::currentThread() == app->thread())
        return showDialog(browser);
    bool allowed = false;
    // The lambda may hold references to this frame because the call returns only once the GUI
    // thread is done with it. The caller must not hold a lock the GUI thread needs meanwhile.
    QMetaObject::invokeMethod(
        app, [&allowed, &browser] { allowed = showDialog(browser); }, Qt::BlockingQueuedConnection);
    return allowed;
}
