// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ShellExtensionConsent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Escape ends the question without pressing "Don't Add", which the message box would press.
class EscapeWithoutAnswer : public QObject {
public:
    using QObject::QObject;

protected:
    // Sees the box's events before the box handles them. Returning false passes on everything
    // except a press of the platform's Cancel key.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return false;
        // The cast holds because the filter is installed on a QMessageBox only. Rejecting the
        // dialog directly ends exec() without any button emitting clicked, so the caller's answer
        // stays empty instead of becoming false.
        static_cast<QDialog *>(watched)->reject();
        return true;
    }
};

} // namespace

std::optional<bool> askForShellExtensionConsent(bool reloginNeeded)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::translate("ShellExtensionConsent", "Hushtone"));
    box.setIcon(QMessageBox::Question);
    box.setText(
        QApplication::translate("ShellExtensionConsent", "Add Hushtone's helper to GNOME Shell?"));
    QString details = QApplication::translate(
        "ShellExtensionConsent",
        "GNOME does not tell other programs which application is in front. Hushtone brings a "
        "small GNOME Shell extension that tells Hushtone just that, and nothing else: no window "
        "contents, no titles, nothing you type. It is installed for your account only, and you "
        "can turn it off at any time in GNOME's Extensions.");
    // Appended as a second paragraph, so the base explanation stays the same in both cases.
    if (reloginNeeded)
        details += QStringLiteral("\n\n") +
                   QApplication::translate("ShellExtensionConsent",
                                           "On Wayland, GNOME starts a newly added extension only "
                                           "after you log out and in once. Until then Hushtone "
                                           "cannot tell which application is in front.");
    box.setInformativeText(details);
    QPushButton *add = box.addButton(
        QApplication::translate("ShellExtensionConsent", "Add Extension"), QMessageBox::AcceptRole);
    QPushButton *dontAdd = box.addButton(
        QApplication::translate("ShellExtensionConsent", "Don't Add"), QMessageBox::RejectRole);
    // Enter therefore accepts the extension unless the focus has been moved to the other button.
    box.setDefaultButton(add);
    // Only a pressed button is an answer: closing the window counts as "Don't Add" for the
    // message box, but it signals no click.
    std::optional<bool> answer;
    // The lambda writes to a local by reference, which holds because exec() below does not return
    // before the box is done and the box is the connection's context.
    QObject::connect(add, &QAbstractButton::clicked, &box, [&answer] { answer = true; });
    QObject::connect(dontAdd, &QAbstractButton::clicked, &box, [&answer] { answer = false; });
    EscapeWithoutAnswer escape;
    // The filter is declared after the box and so destroyed before it; Qt drops a destroyed filter
    // object by itself.
    box.installEventFilter(&escape);
    // The result of exec() is ignored: the answer comes from the click handlers alone, true for
    // "Add Extension", false for "Don't Add" and empty when neither was clicked.
    box.exec();
    return answer;
}

void tellShellIsNewerThanExtension(int shellMajor)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::translate("ShellExtensionConsent", "Hushtone"));
    box.setIcon(QMessageBox::Information);
    // The number goes in after translation, so a translator can move %1; 48 gives "GNOME Shell
    // 48".
    box.setText(QApplication::translate("ShellExtensionConsent",
                                        "Hushtone can't follow applications on GNOME Shell %1 yet")
                    .arg(shellMajor));
    box.setInformativeText(QApplication::translate(
        "ShellExtensionConsent",
        "Hushtone learns which application is in front from a small GNOME Shell extension of "
        "its own, and this version of GNOME Shell is newer than any the extension was made "
        "for. GNOME Shell does not start such an extension, so until Hushtone is updated it "
        "cannot tell which application is in front, and the screen does not turn gray or back "
        "to colour as you switch between applications. Websites in supported browsers are "
        "not affected."));
    box.addButton(QMessageBox::Ok);
    // Blocks in a nested event loop until the user dismisses the message.
    box.exec();
}
