// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the start-up bench: a bare Qt Widgets program with a tray icon and one
// window, titled as the program so that the bench finds it the same way.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::gray);
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.show();
    QLabel window(QStringLiteral("Hello"));
    window.setWindowTitle(QStringLiteral("Hushtone"));
    window.resize(720, 640);
    window.show();
    return app.exec();
}
