// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own setup of its GNOME Shell extension, started as the program starts it
// once its window is up, against a stand-in shell on the private session bus that holds its
// answer to the version until the test says.
#include "app/FadowApp.h"
#include "app/ShellExtensionStartup.h"
#include "model/DefaultsStore.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontTabBackend.h"
#include "support/PrivateSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// GNOME Shell's version property, held until answerAll() and answered at once after it.
class HeldVersion final : public QDBusVirtualObject {
public:
    explicit HeldVersion(QDBusConnection bus) : m_bus(std::move(bus)) {}

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != QLatin1String("Get"))
            return false;
        ++calls;
        if (m_version) {
            m_bus.send(message.createReply(QVariant::fromValue(QDBusVariant(*m_version))));
            return true;
        }
        message.setDelayedReply(true);
        m_held.append(message);
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

    void answerAll(const QString &version)
    {
        m_version = version;
        for (const QDBusMessage &call : std::as_const(m_held))
            m_bus.send(call.createReply(QVariant::fromValue(QDBusVariant(version))));
        m_held.clear();
    }

    int calls = 0;

private:
    QDBusConnection m_bus;
    std::optional<QString> m_version;
    QList<QDBusMessage> m_held;
};

} // namespace

class TestShellExtensionStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsWhileTheShellIsAskedAskItNothingMore();
};

// The main window's banner asks for the setup again while the first one still waits for the
// shell: that one answers for it, so the user is never asked twice; once it has settled, the
// banner's request runs a setup of its own.
void TestShellExtensionStartup::requestsWhileTheShellIsAskedAskItNothingMore()
{
    QVERIFY(insidePrivateSession());
    QDBusConnection shellBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
    HeldVersion shell(shellBus);
    QVERIFY(shellBus.registerVirtualObject(QStringLiteral("/org/gnome/Shell"), &shell));
    QVERIFY(ownBusName(shellBus, QStringLiteral("org.gnome.Shell")));

    QTemporaryDir directory;
    PlatformServices platform;
    platform.workspace =
        std::make_unique<LinuxWorkspace>(LinuxWorkspace::FrontmostStart::onRequest);
    platform.frontTabBackend = std::make_unique<FakeFrontTabBackend>();
    platform.displayFilter = [](DefaultsStore &) -> DisplayFilterChoice {
        return std::make_unique<FakeDisplayFilter>(std::make_shared<FakeDisplayFilterState>());
    };
    FadowApp fadow(std::move(platform), std::make_unique<DefaultsStore>(
                                            directory.filePath(QStringLiteral("hushtone.ini"))));
    startShellExtension(fadow);
    QVERIFY(processEventsUntil([&shell] { return shell.calls == 1; }, 5000));

    fadow.workspace().setUpFrontmostFollowing();
    fadow.workspace().setUpFrontmostFollowing();
    letCancelledTasksEnd();
    QCOMPARE(shell.calls, 1);

    const QRegularExpression refused(QStringLiteral("needs GNOME Shell 40 or later"));
    QTest::ignoreMessage(QtWarningMsg, refused);
    shell.answerAll(QStringLiteral("3.38.4"));
    QTRY_COMPARE(fadow.workspace().frontmostFollowing(), FrontmostFollowing::needsShellExtension);
    QTest::ignoreMessage(QtWarningMsg, refused);
    fadow.workspace().setUpFrontmostFollowing();
    QTRY_COMPARE(shell.calls, 2);
    letCancelledTasksEnd();
    QCOMPARE(shell.calls, 2);
    QDBusConnection::disconnectFromBus(QStringLiteral("shell"));
}

QTEST_MAIN(TestShellExtensionStartup)
#include "tst_shellextensionstartup.moc"
