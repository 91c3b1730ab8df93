// SPDX-License-Identifier: GPL-3.0-or-later
// The key grab against the private X server, the keys pressed by xdotool as a keyboard would.
#include "model/DefaultsStore.h"
#include "platform/linux/common/XcbPtr.h"
#include "platform/linux/shortcuts/X11KeyGrab.h"
#include "support/CaseFolder.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <xcb/xcb.h>

namespace {

bool press(const QString &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

// The key that gives the keysym without a modifier, as xdotool names it by number. Named by its
// keysym, a function key would be pressed with Alt held as well where the keymap's function key
// type maps Alt to the first level explicitly (xkeyboard-config in Debian after 12): xdotool
// holds a modifier that the type names for the level.
QString keyNumber(xcb_keysym_t keysym)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const XcbPtr<xcb_get_keyboard_mapping_reply_t> mapping{xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr)};
    QString number;
    for (int i = 0; mapping && i < count && number.isEmpty(); ++i) {
        if (xcb_get_keyboard_mapping_keysyms(mapping.get())[i * mapping->keysyms_per_keycode] ==
            keysym)
            number = QString::number(setup->min_keycode + i);
    }
    xcb_disconnect(connection);
    return number;
}

QList<ShortcutAction> activations(const QSignalSpy &spy)
{
    QList<ShortcutAction> seen;
    for (const QList<QVariant> &arguments : spy)
        seen.append(arguments.at(0).value<ShortcutAction>());
    return seen;
}

} // namespace

class TestX11KeyGrab : public QObject {
    Q_OBJECT

    CaseFolder m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(!qEnvironmentVariable("DISPLAY").isEmpty()); }

    // The keys chosen are taken from every window, whatever locks are on, and again after a
    // restart, which reads them from the settings.
    void chosenKeysActivateTheirActionAcrossARestart()
    {
        {
            DefaultsStore store(m_dir.iniPath());
            std::unique_ptr<X11KeyGrab> grab = X11KeyGrab::open(store);
            QVERIFY(grab);
            QVERIFY(grab->keysChosenHere());
            QVERIFY(grab->setKeys(ShortcutAction::toggle, QStringLiteral("Ctrl+Alt+G")));
            QVERIFY(grab->setKeys(ShortcutAction::pauseFor15Minutes, QStringLiteral("Meta+F9")));
            QCOMPARE(grab->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+G"));

            const QString f9 = keyNumber(0xffc6);
            QVERIFY(!f9.isEmpty());
            QSignalSpy spy(grab.get(), &GlobalShortcuts::activated);
            QVERIFY(press(QStringLiteral("ctrl+alt+g")));
            QVERIFY(press(QStringLiteral("super+") + f9));
            QVERIFY(press(QStringLiteral("ctrl+g")));
            QVERIFY(press(QStringLiteral("Num_Lock")));
            QVERIFY(press(QStringLiteral("ctrl+alt+g")));
            QVERIFY(press(QStringLiteral("Num_Lock")));
            QTRY_COMPARE(activations(spy), QList<ShortcutAction>({ShortcutAction::toggle,
                                                                  ShortcutAction::pauseFor15Minutes,
                                                                  ShortcutAction::toggle}));
        }
        DefaultsStore store(m_dir.iniPath());
        std::unique_ptr<X11KeyGrab> again = X11KeyGrab::open(store);
        QCOMPARE(again->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+G"));
        QSignalSpy spy(again.get(), &GlobalShortcuts::activated);
        QVERIFY(press(QStringLiteral("ctrl+alt+g")));
        QTRY_COMPARE(activations(spy), QList<ShortcutAction>{ShortcutAction::toggle});

        // Removed keys reach the window in front again.
        QVERIFY(again->setKeys(ShortcutAction::toggle, QString()));
        QVERIFY(press(QStringLiteral("ctrl+alt+g")));
        QTest::qWait(200);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(DefaultsStore(m_dir.iniPath())
                     .value(QStringLiteral("globalShortcutToggle"))
                     .value_or(QVariant())
                     .toString(),
                 QString());
    }

    void keysThatCannotBeTakenAreRefused_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("without a modifier") << "G";
        QTest::newRow("with Shift only") << "Shift+G";
        QTest::newRow("two chords") << "Ctrl+Alt+G, Ctrl+X";
        QTest::newRow("the other action's keys") << "Ctrl+Alt+P";
        QTest::newRow("held by another program") << "Ctrl+Alt+H";
    }

    void keysThatCannotBeTakenAreRefused()
    {
        QFETCH(QString, keys);
        DefaultsStore otherStore(m_dir.filePath(QStringLiteral("other.ini")));
        std::unique_ptr<X11KeyGrab> otherProgram = X11KeyGrab::open(otherStore);
        QVERIFY(otherProgram->setKeys(ShortcutAction::toggle, QStringLiteral("Ctrl+Alt+H")));

        DefaultsStore store(m_dir.iniPath());
        std::unique_ptr<X11KeyGrab> grab = X11KeyGrab::open(store);
        QVERIFY(grab->setKeys(ShortcutAction::pauseFor15Minutes, QStringLiteral("Ctrl+Alt+P")));
        QVERIFY(grab->setKeys(ShortcutAction::toggle, QStringLiteral("Ctrl+Alt+T")));
        QVERIFY(!grab->setKeys(ShortcutAction::toggle, keys));
        QCOMPARE(grab->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+T"));
        QSignalSpy spy(grab.get(), &GlobalShortcuts::activated);
        QVERIFY(press(QStringLiteral("ctrl+alt+t")));
        QTRY_COMPARE(activations(spy), QList<ShortcutAction>{ShortcutAction::toggle});
    }
};

QTEST_GUILESS_MAIN(TestX11KeyGrab)
#include "tst_x11keygrab.moc"
