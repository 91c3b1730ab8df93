// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivateSession.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/ColorSchemeSource.h"
#include "ui/design/ColorSchemeWatcher.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

// Runs on a private session bus, where the test itself plays the settings portal on a
// connection of its own.

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // What Read answers for the colour scheme; none keeps the caller waiting.
    std::optional<uint> colorScheme;
    int reads = 0;

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own member names
    QDBusVariant Read(const QString &group, const QString &key)
    {
        ++reads;
        if (!colorScheme) {
            setDelayedReply(true);
            return {};
        }
        if (group != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such setting"));
            return {};
        }
        // The portal wraps the value twice.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*colorScheme)));
    }
    // NOLINTEND(readability-identifier-naming)
};

class PortalFixture {
public:
    PortalFixture() : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name()))
    {
        bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots);
        registered = ownBusName(bus, portalService);
    }
    ~PortalFixture()
    {
        bus.unregisterService(portalService);
        bus.unregisterObject(portalPath);
        QDBusConnection::disconnectFromBus(name());
    }

    void announce(const QString &group, const QString &key, uint value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

    static QString name() { return QStringLiteral("fake-portal"); }

    // The connection is declared first so that it is released last: QtDBus's thread tears
    // the connection down when its last reference goes and then walks the objects it still
    // knows, so the portal must be gone before that.
    QDBusConnection bus;
    FakePortal portal;
    bool registered = false;
};

QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

class TestColorSchemeWatcher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QApplication::setPalette(paletteWithWindow(Qt::white));
    }

    // A watcher's question to the portal leaves through QtDBus's own thread, which a loaded
    // machine may run late: after a case that did not wait for it, it could still reach the
    // stand-in that the next case registers, and count there. The bus routes one
    // connection's messages in order, so one round trip on the same connection sees every
    // question of the case routed (to its stand-in, or to nobody) before the next begins.
    void cleanup()
    {
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.DBus")));
    }

    void withoutPortalThePaletteDecides()
    {
        ColorSchemeSource source;
        ColorSchemeWatcher watcher(source);
        QCOMPARE(source.scheme(), ColorScheme::light);
        QApplication::setPalette(paletteWithWindow(QColor(30, 30, 30)));
        QTRY_COMPARE(source.scheme(), ColorScheme::dark);
        QCOMPARE(applicationColorScheme(), ColorScheme::dark);
        QApplication::setPalette(paletteWithWindow(Qt::white));
        QTRY_COMPARE(source.scheme(), ColorScheme::light);
    }

    void portalPreferenceWins_data()
    {
        QTest::addColumn<uint>("answer");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<ColorScheme>("expected");
        QTest::newRow("prefers dark on a light palette")
            << 1u << QColor(Qt::white) << ColorScheme::dark;
        QTest::newRow("prefers light on a dark palette")
            << 2u << QColor(20, 20, 20) << ColorScheme::light;
        QTest::newRow("no preference: palette") << 0u << QColor(20, 20, 20) << ColorScheme::dark;
        QTest::newRow("unknown value: palette") << 7u << QColor(Qt::white) << ColorScheme::light;
    }

    void portalPreferenceWins()
    {
        QFETCH(uint, answer);
        QFETCH(QColor, window);
        QFETCH(ColorScheme, expected);
        PortalFixture fixture;
        QVERIFY(fixture.registered);
        fixture.portal.colorScheme = answer;
        QApplication::setPalette(paletteWithWindow(window));
        ColorSchemeSource source;
        ColorSchemeWatcher watcher(source);
        QTRY_COMPARE(fixture.portal.reads, 1);
        QTRY_COMPARE(source.scheme(), expected);
        // A portal preference is not overturned by the palette.
        if (answer == 1 || answer == 2) {
            QApplication::setPalette(paletteWithWindow(
                expected == ColorScheme::dark ? QColor(Qt::white) : QColor(20, 20, 20)));
            QCoreApplication::processEvents();
            QCOMPARE(source.scheme(), expected);
        }
    }

    void portalChangesApplyLive()
    {
        PortalFixture fixture;
        QVERIFY(fixture.registered);
        fixture.portal.colorScheme = 2;
        ColorSchemeSource source;
        QSignalSpy changed(&source, &ColorSchemeSource::changed);
        ColorSchemeWatcher watcher(source);
        watcher.followChanges();
        QTRY_COMPARE(fixture.portal.reads, 2);
        QTRY_COMPARE(source.scheme(), ColorScheme::light);

        fixture.announce(QStringLiteral("org.freedesktop.appearance"),
                         QStringLiteral("color-scheme"), 1);
        QTRY_COMPARE(source.scheme(), ColorScheme::dark);
        QCOMPARE(changed.count(), 1);

        // Other settings leave the scheme alone.
        fixture.announce(QStringLiteral("org.freedesktop.appearance"),
                         QStringLiteral("accent-color"), 2);
        fixture.announce(QStringLiteral("org.gnome.desktop.interface"),
                         QStringLiteral("color-scheme"), 2);
        fixture.announce(QStringLiteral("org.freedesktop.appearance"),
                         QStringLiteral("color-scheme"), 2);
        QTRY_COMPARE(source.scheme(), ColorScheme::light);
        QCOMPARE(changed.count(), 2);
    }

    // Announcements are followed only from followChanges(), which the program calls once its
    // first window is up: a change the portal made before is still taken, by asking again.
    void changeBeforeFollowingIsTaken()
    {
        PortalFixture fixture;
        QVERIFY(fixture.registered);
        fixture.portal.colorScheme = 2;
        QApplication::setPalette(paletteWithWindow(QColor(20, 20, 20)));
        ColorSchemeSource source;
        ColorSchemeWatcher watcher(source);
        QTRY_COMPARE(fixture.portal.reads, 1);
        QTRY_COMPARE(source.scheme(), ColorScheme::light);

        fixture.portal.colorScheme = 1;
        fixture.announce(QStringLiteral("org.freedesktop.appearance"),
                         QStringLiteral("color-scheme"), 1);
        watcher.followChanges();
        QTRY_COMPARE(source.scheme(), ColorScheme::dark);
        QCOMPARE(fixture.portal.reads, 2);
        fixture.announce(QStringLiteral("org.freedesktop.appearance"),
                         QStringLiteral("color-scheme"), 2);
        QTRY_COMPARE(source.scheme(), ColorScheme::light);
    }

    void silentPortalHoldsNothingUp()
    {
        PortalFixture fixture;
        QVERIFY(fixture.registered);
        ColorSchemeSource source;
        ColorSchemeWatcher watcher(source);
        watcher.followChanges();
        // The questions are out, unanswered, and the palette already decided.
        QTRY_COMPARE(fixture.portal.reads, 2);
        QCOMPARE(source.scheme(), ColorScheme::light);
        QApplication::setPalette(paletteWithWindow(QColor(20, 20, 20)));
        QTRY_COMPARE(source.scheme(), ColorScheme::dark);
        // Past the bound the palette keeps deciding, and later announcements still count.
        QTest::qWait(ColorSchemeWatcher::portalTimeoutMs + 200);
        QApplication::setPalette(paletteWithWindow(Qt::white));
        QTRY_COMPARE(source.scheme(), ColorScheme::light);
        fixture.announce(QStringLiteral("org.freedesktop.appearance"),
                         QStringLiteral("color-scheme"), 1);
        QTRY_COMPARE(source.scheme(), ColorScheme::dark);
    }
};

QTEST_MAIN(TestColorSchemeWatcher)
#include "tst_colorschemewatcher.moc"
