// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's main window on a private X server, as a taskbar reads its icon: every
// size a desktop asks for is there, and each is the program's SVG icon drawn at that size.
#include "model/AppSettings.h"
#include "platform/linux/common/XcbPtr.h"
#include "support/MappedWindowWatch.h"
#include "support/PrivateSession.h"
#include "support/ProgramLaunch.h"

#include <csignal>
#include <cstring>
#include <map>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QTest>
#include <QThread>
#include <xcb/xcb.h>

namespace {

// The pictures of an _NET_WM_ICON property by their size: each is its width, its height and
// then its pixels as 32-bit ARGB, not premultiplied.
std::map<int, QImage> iconsOf(xcb_connection_t *connection, xcb_window_t window)
{
    const char name[] = "_NET_WM_ICON";
    const XcbPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr));
    std::map<int, QImage> icons;
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return icons;
    const XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, UINT32_MAX / 4),
        nullptr));
    if (!reply || reply->format != 32)
        return icons;
    const auto *words = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int at = 0; at + 2 <= count;) {
        const int width = int(words[at]);
        const int height = int(words[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || qint64(width) * height > count - at)
            break;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), words + at + qint64(y) * width, size_t(width) * 4);
        at += width * height;
        icons.emplace(width == height ? width : -1, image);
    }
    return icons;
}

QImage drawnFromSvg(int size)
{
    QSvgRenderer svg(QStringLiteral(HUSHTONE_APP_SVG));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter, QRectF(0, 0, size, size));
    return image;
}

// The largest difference of one premultiplied channel between the two pictures: storing a
// picture without premultiplied colour rounds each channel by a step or so.
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *one = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *other = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            largest = std::max({largest, std::abs(qAlpha(one[x]) - qAlpha(other[x])),
                                std::abs(qRed(one[x]) - qRed(other[x])),
                                std::abs(qGreen(one[x]) - qGreen(other[x])),
                                std::abs(qBlue(one[x]) - qBlue(other[x]))});
        }
    }
    return largest;
}

} // namespace

class TestWindowIcon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void taskbarIconIsTheSvgAtEachSize_data();
    void taskbarIconIsTheSvgAtEachSize();

private:
    std::map<int, QImage> m_icons;
};

// The program is started once; its window's icon is read as it maps.
void TestWindowIcon::initTestCase()
{
    QVERIFY(insidePrivateSession());
    AppSettings settings(std::make_unique<DefaultsStore>(sessionIniPath()));
    settings.setHasCompletedOnboarding(true);

    const MappedWindowWatch watch;
    QVERIFY(watch.isConnected());
    QProcess program;
    startProgram(program, QStringLiteral(HUSHTONE_BINARY));
    QVERIFY(program.waitForStarted());
    const auto end = qScopeGuard([&program] { killIfRunning(program); });
    const xcb_window_t window = watch.waitForMapped("Hushtone", 15000, [] { QThread::msleep(5); });
    QVERIFY2(window != XCB_WINDOW_NONE, "the main window never appeared");
    m_icons = iconsOf(watch.connection(), window);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
}

void TestWindowIcon::taskbarIconIsTheSvgAtEachSize_data()
{
    QTest::addColumn<int>("size");
    // Panels, title bars, docks and window switchers, at scales 1 and 2.
    for (const int size : {16, 22, 24, 32, 48, 64, 128})
        QTest::addRow("%d px", size) << size;
}

void TestWindowIcon::taskbarIconIsTheSvgAtEachSize()
{
    QFETCH(int, size);
    const auto icon = m_icons.find(size);
    QVERIFY2(icon != m_icons.end(), "the window's icon has no picture of this size");
    const int difference = largestDifference(icon->second, drawnFromSvg(size));
    QVERIFY2(difference <= 2, qPrintable(QStringLiteral("a channel is %1 off").arg(difference)));
}

QTEST_GUILESS_MAIN(TestWindowIcon)
#include "tst_windowicon.moc"
