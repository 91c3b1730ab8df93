// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard shortcuts through the desktop portal, against a stand-in of its GlobalShortcuts
// interface on the private session bus.
#include "model/DefaultsStore.h"
#include "OpenedShortcuts.h"
#include "platform/GlobalShortcutsLookup.h"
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
        const auto none = openedNow<PortalGlobalShortcuts>(QDBusConnection::sessionBus());
        QVERIFY(none && !*none);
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
            GlobalShortcutsLookup lookup;
            int changes = 0;
            // Followed from the moment they are found: the list at the start comes after.
            connect(&lookup, &GlobalShortcutsLookup::settled, &lookup,
                    [&changes](GlobalShortcuts *found) {
                        if (found)
                            connect(found, &GlobalShortcuts::keysChanged, found,
                                    [&changes] { ++changes; });
                    });
            lookUpGlobalShortcuts(lookup, store, QDBusConnection::sessionBus());
            QVERIFY(lookup.isLookingUp());
            QTRY_VERIFY(!lookup.isLookingUp());
            GlobalShortcuts *shortcuts = lookup.shortcuts();
            QVERIFY(shortcuts);
            QVERIFY(!shortcuts->keysChosenHere());
            QTRY_COMPARE(changes, 1); // the list at the start, empty
            QVERIFY(!portal.lastSession().isEmpty());
            QCOMPARE(shortcuts->keys(ShortcutAction::toggle), QString());

            shortcuts->chooseKeys();
            QTRY_COMPARE(shortcuts->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+G"));
            QCOMPARE(portal.descriptions(),
                     QStringList({QStringLiteral("Turn Hushtone on or off"),
                                  QStringLiteral("Pause Hushtone for 15 minutes")}));

            QSignalSpy activated(shortcuts, &GlobalShortcuts::activated);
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
            openedNow<PortalGlobalShortcuts>(QDBusConnection::sessionBus()).value_or(nullptr);
        QVERIFY(again);
        QTRY_COMPARE(again->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+G"));
    }
};

QTEST_GUILESS_MAIN(TestPortalShortcuts)
#include "tst_portalshortcuts.moc"
