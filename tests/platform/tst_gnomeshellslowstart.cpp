// SPDX-License-Identifier: GPL-3.0-or-later
// A GNOME Shell that has just started and answers its first call later than the program
// waits for: the focus source waits for the extension in the background where the extension
// is enabled, and gives way to the next route where it is not. The shell is a stand-in that
// owns org.gnome.Shell on the private bus; GNOME's settings are the real schemas on the
// session's keyfile.
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/filters/GSettingsAccess.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"
#include "platform/linux/frontmost/GnomeShellFocusSource.h"
#include "support/CreatedNow.h"
#include "support/PrivateSession.h"

#include <atomic>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

const QString editorId = QStringLiteral("org.example.Editor");
constexpr qint64 editorPid = 4242;

// Answers like the program's extension, each call after the delay the test sets: a shell
// busy starting up.
class BusyExtension : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.hushtone.Hushtone.FocusedApplication")

public:
    explicit BusyExtension(QObject *parent) : QDBusAbstractAdaptor(parent) {}

    std::atomic<int> delayMs{0};
    std::atomic<int> answered{0};

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own member names
    QString GetFocusedApplication(uint &pid)
    {
        QThread::msleep(uint(delayMs.load()));
        pid = editorPid;
        ++answered;
        return editorId + QStringLiteral(".desktop");
    }
    // NOLINTEND(readability-identifier-naming)
};

bool setExtensionEnabled(bool enabled)
{
    const GSettingsHandle settings =
        openInstalledSettings("org.gnome.shell", {QStringLiteral("enabled-extensions")});
    if (!settings)
        return false;
    const char *const on[] = {shellExtensionUuid, nullptr};
    const char *const off[] = {nullptr};
    const bool written =
        g_settings_set_strv(settings.get(), "enabled-extensions", enabled ? on : off);
    g_settings_sync();
    return written;
}

} // namespace

Q_DECLARE_METATYPE(GnomeShellFocusSource::LateAnswer)

class TestGnomeShellSlowStart : public QObject {
    Q_OBJECT

    // The stand-in answers on a thread of its own: the source's first call blocks.
    QThread m_shellThread;
    BusyExtension *m_extension = nullptr;
    std::unique_ptr<DesktopEntryIndex> m_entries;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(addDesktopEntry(editorId));
        m_entries = std::make_unique<DesktopEntryIndex>();
        QDBusConnection shell =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
        auto *object = new QObject;
        m_extension = new BusyExtension(object);
        object->moveToThread(&m_shellThread);
        connect(&m_shellThread, &QThread::finished, object, &QObject::deleteLater);
        m_shellThread.start();
        QVERIFY(
            shell.registerObject(QString::fromLatin1(GnomeShellFocusSource::objectPath), object));
        QVERIFY(ownBusName(shell, QString::fromLatin1(GnomeShellFocusSource::shellService)));
    }

    void cleanupTestCase()
    {
        m_shellThread.quit();
        m_shellThread.wait();
    }

    void slowFirstAnswer_data()
    {
        using LateAnswer = GnomeShellFocusSource::LateAnswer;
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<LateAnswer>("late");
        QTest::addColumn<bool>("waits");
        QTest::newRow("extension enabled") << true << LateAnswer::waitWhereEnabled << true;
        QTest::newRow("extension not enabled") << false << LateAnswer::waitWhereEnabled << false;
        // The shell has just said the extension runs; the settings have not caught up yet.
        QTest::newRow("said to run") << false << LateAnswer::wait << true;
    }
    // Where the extension is on its way the source exists at once, with nothing in front, and
    // reports the application once the shell gets round to answering. Elsewhere a shell too
    // busy to answer says nothing about the extension, and the route moves on.
    void slowFirstAnswer()
    {
        QFETCH(bool, enabled);
        QFETCH(GnomeShellFocusSource::LateAnswer, late);
        QFETCH(bool, waits);
        QVERIFY(setExtensionEnabled(enabled));
        const int answeredBefore = m_extension->answered;
        m_extension->delayMs = 2500;
        std::unique_ptr<GnomeShellFocusSource> source =
            createdNow<GnomeShellFocusSource>(*m_entries, late);
        m_extension->delayMs = 0;
        if (!waits) {
            QVERIFY(!source);
            // The next test needs the stand-in idle again.
            QTRY_VERIFY_WITH_TIMEOUT(m_extension->answered > answeredBefore, 10000);
            return;
        }
        QVERIFY(source);
        QCOMPARE(source->frontmostApplication(), std::nullopt);
        QSignalSpy changes(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);
        QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 10000);
        const std::optional<RunningApplication> expected = RunningApplication{editorId, editorPid};
        QCOMPARE(changes.constFirst().constFirst().value<std::optional<RunningApplication>>(),
                 expected);
        QCOMPARE(source->frontmostApplication(), expected);
    }

    // The shell that answers in time is followed from the first call, as before.
    void promptAnswerIsFollowedAtOnce()
    {
        QVERIFY(setExtensionEnabled(false));
        std::unique_ptr<GnomeShellFocusSource> source =
            createdNow<GnomeShellFocusSource>(*m_entries);
        QVERIFY(source);
        QCOMPARE(source->frontmostApplication(),
                 std::optional(RunningApplication{editorId, editorPid}));
    }
};

int main(int argc, char **argv)
{
    // Before GLib picks its settings backend: the session's private keyfile.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestGnomeShellSlowStart test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gnomeshellslowstart.moc"
