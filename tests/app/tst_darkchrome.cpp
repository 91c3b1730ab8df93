// SPDX-License-Identifier: GPL-3.0-or-later
#include "Shell.h"
#include "ui/design/ColorSchemeSource.h"
#include "ui/main/AppChooserDialog.h"

#include <algorithm>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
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

    QTemporaryDir dir;

private Q_SLOTS:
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
        Shell shell(dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentDataTag())));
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
        menu->hide();
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestDarkChrome)
#include "tst_darkchrome.moc"
