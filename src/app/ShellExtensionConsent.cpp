#include "app/ShellExtensionConsent.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

bool askForShellExtensionConsent(bool reloginNeeded)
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
    if (reloginNeeded)
        details += QStringLiteral("\n\n") +
                   QApplication::translate("ShellExtensionConsent",
                                           "On Wayland, GNOME starts a newly added extension only "
                                           "after you log out and in once. Until then Hushtone "
                                           "cannot tell which application is in front.");
    box.setInformativeText(details);
    QPushButton *add = box.addButton(
        QApplication::translate("ShellExtensionConsent", "Add Extension"), QMessageBox::AcceptRole);
    box.addButton(QApplication::translate("ShellExtensionConsent", "Don't Add"),
                  QMessageBox::RejectRole);
    box.setDefaultButton(add);
    box.exec();
    return box.clickedButton() == add;
}

void tellShellIsNewerThanExtension(int shellMajor)
{
    QMessageBox box;
    box.setWindowTitle(QApplication::translate("ShellExtensionConsent", "Hushtone"));
    box.setIcon(QMessageBox::Information);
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
    box.exec();
}
