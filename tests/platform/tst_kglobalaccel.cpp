// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard shortcuts through Debian's KDE global shortcut service on the private bus and X
// server, the keys pressed by xdotool.
#include "OpenedShortcuts.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/shortcuts/KGlobalAccelShortcuts.h"

#include <QDBusArgument>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {
// True only if xdotool could be started and exited with 0; it says that the key press was sent,
// not that a program received it.
bool press(const QString &keys)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}
} // namespace

// The tests share one service process, which remembers keys between them, so what one test leaves
// set is there for the next. Each test opens its own KGlobalAccelShortcuts.
class TestKGlobalAccel : public QObject {
    Q_OBJECT

    QProcess m_service;

private Q_SLOTS:
    void initTestCase()
    {
        // This has to run before the service is started. The result is an optional around a
        // pointer: it must hold a value, and that value must be null, so an opening that never
        // answers fails here too.
        const auto none = openedNow<KGlobalAccelShortcuts>(QDBusConnection::sessionBus());
        QVERIFY(none && !*none);
#ifndef HUSHTONE_KGLOBALACCEL_PROGRAM
        QSKIP("neither kglobalaccel5 nor kglobalacceld was installed at configure time");
#else
        // The service grabs keys through its X11 plugin, which it picks by Qt's platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_service.setProcessEnvironment(environment);
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start(QStringLiteral(HUSHTONE_KGLOBALACCEL_PROGRAM), QStringList());
        QVERIFY(m_service.waitForStarted());
        // A started process does not own its bus name yet, and the tests address the service by
        // that name.
        QTRY_VERIFY_WITH_TIMEOUT(
            nameHasOwner(QDBusConnection::sessionBus(), QStringLiteral("org.kde.kglobalaccel")),
            15000);
#endif
    }

    void cleanupTestCase()
    {
        // Asks first and kills only after 5 seconds. Where the tests were skipped, nothing was
        // started and both waits return at once.
        m_service.terminate();
        if (!m_service.waitForFinished(5000))
            m_service.kill();
        m_service.waitForFinished();
    }

    // The keys chosen are handed to the service, which takes them from every window and keeps
    // them for the next run.
    void chosenKeysActivateTheirActionAndAreKept()
    {
        {
            // The inner block destroys this object before `again` is opened, so the keys read
            // there cannot come from its memory.
            std::unique_ptr<KGlobalAccelShortcuts> shortcuts =
                openedNow<KGlobalAccelShortcuts>(QDBusConnection::sessionBus()).value_or(nullptr);
            QVERIFY(shortcuts);
            QVERIFY(shortcuts->keysChosenHere());
            QCOMPARE(shortcuts->keys(ShortcutAction::toggle), QString());
            QVERIFY(shortcuts->setKeys(ShortcutAction::toggle, QStringLiteral("Ctrl+Alt+K")));
            QCOMPARE(shortcuts->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+K"));

            // The service takes the keys from the X server a moment after it answers.
            QSignalSpy activated(shortcuts.get(), &GlobalShortcuts::activated);
            // A press made before the grab is in place is lost, so it is repeated up to 20 times,
            // 250 ms apart, about 5 seconds in all. The loop stops at the first activation, which
            // is why exactly one is expected after it.
            for (int attempt = 0; attempt < 20 && activated.isEmpty(); ++attempt) {
                QVERIFY(press(QStringLiteral("ctrl+alt+k")));
                QTest::qWait(250);
            }
            QCOMPARE(activated.count(), 1);
            QCOMPARE(activated.at(0).at(0).value<ShortcutAction>(), ShortcutAction::toggle);
        }
        std::unique_ptr<KGlobalAccelShortcuts> again =
            openedNow<KGlobalAccelShortcuts>(QDBusConnection::sessionBus()).value_or(nullptr);
        QVERIFY(again);
        QCOMPARE(again->keys(ShortcutAction::toggle), QStringLiteral("Ctrl+Alt+K"));
        // The service would otherwise keep Ctrl+Alt+K; the next test expects the toggle action to
        // have no keys.
        QVERIFY(again->setKeys(ShortcutAction::toggle, QString()));
        QCOMPARE(again->keys(ShortcutAction::toggle), QString());
    }

    void keysAnotherActionHoldsAreRefused()
    {
        // KGlobalAccel knows an action by four strings: the ids of component and action, then the
        // names shown for them. The whole list travels as one argument.
        const QStringList other{QStringLiteral("org.example.Other"), QStringLiteral("run"),
                                QStringLiteral("Other"), QStringLiteral("Run")};
        QDBusConnection bus = QDBusConnection::sessionBus();
        const auto call = [&bus](const QString &method, const QVariantList &arguments) {
            return callBounded(bus, QStringLiteral("org.kde.kglobalaccel"),
                               QStringLiteral("/kglobalaccel"),
                               QStringLiteral("org.kde.KGlobalAccel"), method, arguments);
        };
        QCOMPARE(call(QStringLiteral("doRegister"), {other}).type(), QDBusMessage::ReplyMessage);
        // The service takes a key combination as one integer, the key code joined with its
        // modifiers.
        const int keys = QKeySequence(QStringLiteral("Ctrl+Alt+J"))[0].toCombined();
        QCOMPARE(call(QStringLiteral("setShortcut"),
                      {other, QVariant::fromValue(QList<int>{keys}), uint(6)})
                     .type(),
                 QDBusMessage::ReplyMessage);

        std::unique_ptr<KGlobalAccelShortcuts> shortcuts =
            openedNow<KGlobalAccelShortcuts>(bus).value_or(nullptr);
        QVERIFY(shortcuts);
        // Keys that are accepted come first, so that the refusal of Ctrl+Alt+J can be seen to
        // leave Ctrl+Alt+P in place.
        QVERIFY(
            shortcuts->setKeys(ShortcutAction::pauseFor15Minutes, QStringLiteral("Ctrl+Alt+P")));
        QVERIFY(
            !shortcuts->setKeys(ShortcutAction::pauseFor15Minutes, QStringLiteral("Ctrl+Alt+J")));
        QCOMPARE(shortcuts->keys(ShortcutAction::pauseFor15Minutes), QStringLiteral("Ctrl+Alt+P"));
        // Nor are the keys of this program's other action shared; an action's own keys given
        // again are kept.
        QVERIFY(!shortcuts->setKeys(ShortcutAction::toggle, QStringLiteral("Ctrl+Alt+P")));
        QCOMPARE(shortcuts->keys(ShortcutAction::toggle), QString());
        QVERIFY(
            shortcuts->setKeys(ShortcutAction::pauseFor15Minutes, QStringLiteral("Ctrl+Alt+P")));
        // The other program's action must still hold its keys after the refusal. An array of
        // integers arrives undecoded as a QDBusArgument, hence the qdbus_cast.
        QCOMPARE(
            qdbus_cast<QList<int>>(call(QStringLiteral("shortcut"), {other}).arguments().value(0)),
            QList<int>{keys});
    }
};

QTEST_GUILESS_MAIN(TestKGlobalAccel)
#include "tst_kglobalaccel.moc"
