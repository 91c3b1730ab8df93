// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland client for the KWin tests: one application (the id given) with the number of
// windows given, titled "<id> <n>". Prints "active <title> <ns>" on the steady clock the
// moment a window learns that it became active, for the latency harness.
#include <chrono>
#include <cstdio>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class PlainWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: kwin_test_client <application id> <windows>\n");
        return 2;
    }
    QGuiApplication::setDesktopFileName(arguments.at(1));
    const int windows = arguments.at(2).toInt();
    for (int i = 0; i < windows; ++i) {
        auto *window = new PlainWindow;
        window->setTitle(arguments.at(1) + u' ' + QString::number(i));
        window->resize(320, 200);
        QObject::connect(window, &QWindow::activeChanged, window, [window] {
            if (!window->isActive())
                return;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("active %s %lld\n", qPrintable(window->title()),
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
        });
        window->show();
    }
    return app.exec();
}
