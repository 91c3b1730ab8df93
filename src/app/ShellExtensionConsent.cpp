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
