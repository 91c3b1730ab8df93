// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard shortcuts through the desktop portal, against a stand-in of its GlobalShortcuts
// interface on the private session bus.
#include "model/DefaultsStore.h"
#include "platform/linux/shortcuts/GlobalShortcutsRoute.h"
#include "platform/linux/shortcuts/PortalGlobalShortcuts.h"
#include "ShortcutsPortalStandIn.h"
#include "support/CaseFolder.h"

#include <QSignalSpy>
#include <QTest>

class TestPortalShortcuts : public QObject {
    Q_OBJECT

    CaseFolder m_dir;

private Q_SLOTS:
    void withoutThePortalItIsNotOffered()
    {
        QVERIFY(!PortalGlobalShortcuts::open(QDBusConnection::sessionBus()));
    }

    // The session is opened at the start, the desktop's dialog binds the keys when asked, a
    // press reaches the program only through its own session, and the next run finds the
    // keys bound before.
    void sessionBindingPressesAndTheNextRun()
    {
        ShortcutsPortalStandIn portal;
        QVERIFY(portal.isRegistered());
        {
            DefaultsStore store(m_dir.iniPath());
            std::unique_ptr<GlobalShortcuts> shortcuts =
                resolveGlobalShortcuts(store, QDBusConnection::sessionBus());
            QVERIFY(shortcuts);
            QVERIFY(!shortcuts->keysChosenHere());
            QSignalSpy changed(shortcuts.get(), &GlobalShortcuts::keysChanged);
            QTRY_COMPARE(changed.count(), 1); // the list at the start, empty
            QVERIFY(!portal.lastSession().isEmpty());
            QCOMPARE(shortcuts->keys(ShortcutAction::toggle), QString());

            shortcuts->chooseKeys();
            QTRY_COMPARE(shortcuts->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+G"));
            QCOMPARE(portal.descriptions(),
                     QStringList({QStringLiteral("Turn Hushtone on or off"),
                                  QStringLiteral("Pause Hushtone for 15 minutes")}));

            QSignalSpy activated(shortcuts.get(), &GlobalShortcuts::activated);
            portal.press(QStringLiteral("/org/freedesktop/portal/desktop/session/other/x"),
                         QStringLiteral("toggle"));
            portal.press(portal.lastSession(), QStringLiteral("unknown"));
            portal.press(portal.lastSession(), QStringLiteral("pause-15-minutes"));
            portal.press(portal.lastSession(), QStringLiteral("toggle"));
            QTRY_COMPARE(activated.count(), 2);
            QCOMPARE(activated.at(0).at(0).value<ShortcutAction>(),
                     ShortcutAction::pauseFor15Minutes);
            QCOMPARE(activated.at(1).at(0).value<ShortcutAction>(), ShortcutAction::toggle);
        }
        DefaultsStore store(m_dir.iniPath());
        std::unique_ptr<GlobalShortcuts> again =
            PortalGlobalShortcuts::open(QDBusConnection::sessionBus());
        QVERIFY(again);
        QTRY_COMPARE(again->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+G"));
    }
};

QTEST_GUILESS_MAIN(TestPortalShortcuts)
#include "tst_portalshortcuts.moc"
