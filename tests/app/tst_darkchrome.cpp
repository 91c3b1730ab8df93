// SPDX-License-Identifier: GPL-3.0-or-later
#include "Shell.h"
#include "ui/design/ChromeStyle.h"
#include "ui/design/ColorSchemeSource.h"
#include "ui/design/Palette.h"
#include "ui/main/AppChooserDialog.h"

#include <algorithm>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

Q_DECLARE_METATYPE(ColorScheme)

namespace {

// The median lightness of what the widget shows, from 0 (black) to 1 (white): text, frames
// and handles cover less than half of each control, so this is its background.
qreal backgroundLightness(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    std::vector<int> grays;
    grays.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            grays.push_back(qGray(image.pixel(x, y)));
    const auto middle = grays.begin() + std::ptrdiff_t(grays.size() / 2);
    std::nth_element(grays.begin(), middle, grays.end());
    return *middle / 255.0;
}

// What the list shows of the row's check box: the style puts it at the row's leading edge,
// a focus margin in, before the icon.
QImage checkBoxArea(QListWidget &list, int row)
{
    const QRect item = list.visualItemRect(list.item(row));
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const int width = margin + list.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list);
    return list.viewport()->grab(QRect(item.topLeft(), QSize(width, item.height()))).toImage();
}

// How far the check box stands out from the list around it: the largest difference in
// lightness over it, from 0 to 1.
qreal contrast(const QImage &image, qreal background)
{
    qreal most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, std::abs(qGray(image.pixel(x, y)) / 255.0 - background));
    return most;
}

int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

bool looksLike(ColorScheme scheme, qreal lightness)
{
    return scheme == ColorScheme::dark ? lightness < 0.3 : lightness > 0.7;
}

QWidget *shownToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->windowType() == Qt::ToolTip && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

// Qt's own controls in the program's windows follow the scheme with the design's views,
// also when the desktop switches it while they are open.
class TestDarkChrome : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_desktop;

private Q_SLOTS:
    void initTestCase()
    {
        // The program's own style, as it starts, and a menu of two applications to choose.
        QApplication::setStyle(new ChromeStyle);
        qputenv("XDG_DATA_HOME", m_desktop.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_DATA_DIRS", m_desktop.path().toUtf8());
        QDir().mkpath(m_desktop.filePath(QStringLiteral("applications")));
        for (const char *name : {"Alpha", "Beta"}) {
            QFile entry(m_desktop.filePath(
                QStringLiteral("applications/org.example.%1.desktop").arg(QLatin1String(name))));
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write(QByteArray("[Desktop Entry]\nType=Application\nExec=true\nName=") + name +
                        "\n");
        }
    }

    void followsALiveSwitch_data()
    {
        QTest::addColumn<ColorScheme>("from");
        QTest::addColumn<ColorScheme>("to");
        QTest::newRow("light to dark") << ColorScheme::light << ColorScheme::dark;
        QTest::newRow("dark to light") << ColorScheme::dark << ColorScheme::light;
    }

    void followsALiveSwitch()
    {
        QFETCH(ColorScheme, from);
        QFETCH(ColorScheme, to);
        ColorSchemeSource scheme(from);
        Shell shell(m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentDataTag())));
        QStringList apps;
        for (int i = 0; i < 39; ++i)
            apps.append(QStringLiteral("org.example.App%1").arg(i));
        shell.app.settings().setAppBundleIds(apps);
        MainWindow &window = shell.windows.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Shorter than its content, so the window's own scroll bar shows.
        window.resize(window.minimumWidth(), window.minimumHeight() / 2);
        auto *scroller = qobject_cast<QScrollArea *>(window.centralWidget());
        QVERIFY(scroller);
        QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());

        QMenu *menu = window.menuBar()->actions().constFirst()->menu();
        QVERIFY(menu);
        menu->popup(window.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        AppChooserDialog chooser(&window);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QListWidget *list = chooser.findChild<QListWidget *>();
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        chooser.toggle(QStringLiteral("org.example.Alpha"));
        QToolTip::showText(window.mapToGlobal(QPoint(40, 40)), QStringLiteral("A tip"), &window);
        QTRY_VERIFY(shownToolTip());

        scheme.setScheme(to);
        const QList<std::pair<const char *, QWidget *>> controls{
            {"menu bar", window.menuBar()},
            {"scroll bar", scroller->verticalScrollBar()},
            {"menu", menu},
            {"chooser list", list->viewport()},
            {"tooltip", shownToolTip()},
        };
        for (const auto &[name, control] : controls) {
            const qreal lightness = backgroundLightness(*control);
            QVERIFY2(looksLike(to, lightness),
                     qPrintable(QStringLiteral("%1: lightness %2").arg(name).arg(lightness)));
        }
        // Both check boxes show against the list: the ticked one in the accent.
        const qreal listBackground = backgroundLightness(*list->viewport());
        const QImage ticked = checkBoxArea(*list, 0);
        QVERIFY(contrast(ticked, listBackground) > 0.15);
        QVERIFY(contrast(checkBoxArea(*list, 1), listBackground) > 0.15);
        const QColor accent = paletteColor(PaletteRole::accent, to);
        bool accentShown = false;
        for (int y = 0; y < ticked.height(); ++y)
            for (int x = 0; x < ticked.width(); ++x)
                accentShown = accentShown || distance(ticked.pixelColor(x, y), accent) < 30;
        QVERIFY(accentShown);
        menu->hide();
        QToolTip::hideText();
    }

    // The overflow button's icon is made only when the button first shows; it then draws as the
    // style's own, also on screens of a fractional or double device pixel ratio (CTest runs this
    // case again with QT_SCALE_FACTOR set). Newer Qt reads an icon's images only when it is
    // first drawn and from then on answers for their true sizes, so the style's icon to compare
    // with sits in a twin menu bar and is drawn the same way first.
    void menuBarOverflowShowsTheStylesIcon()
    {
        const auto *style = qobject_cast<const QProxyStyle *>(QApplication::style());
        QVERIFY(style);
        QMainWindow window;
        QMainWindow twin;
        QList<QToolButton *> overflows;
        for (QMainWindow *each : {&window, &twin}) {
            for (int i = 0; i < 12; ++i)
                each->menuBar()->addMenu(QStringLiteral("Menu %1").arg(i));
            each->resize(160, 120);
            overflows.append(
                each->menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button")));
            QVERIFY(overflows.constLast());
        }
        QToolButton &overflow = *overflows.constFirst();
        QToolButton &reference = *overflows.constLast();
        reference.setIcon(
            style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
        for (QMainWindow *each : {&window, &twin}) {
            each->show();
            QVERIFY(QTest::qWaitForWindowExposed(each));
        }
        QTRY_VERIFY(overflow.isVisible() && reference.isVisible());
        QCOMPARE(overflow.size(), reference.size());

        const QImage shown = overflow.grab().toImage();
        QCOMPARE(shown, reference.grab().toImage());
        QCOMPARE(overflow.icon().availableSizes(), reference.icon().availableSizes());
        // What a window on another screen of the desktop asks for, and what this one does.
        for (qreal scale : {1.0, overflow.devicePixelRatioF()}) {
            const QImage asked = overflow.icon().pixmap(QSize(16, 16), scale).toImage();
            QCOMPARE(asked, reference.icon().pixmap(QSize(16, 16), scale).toImage());
        }
    }
};

QTEST_MAIN(TestDarkChrome)
#include "tst_darkchrome.moc"
