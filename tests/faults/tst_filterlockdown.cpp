// SPDX-License-Identifier: GPL-3.0-or-later
// GNOME's colour filter becoming read-only mid-run and writable again, on the real GSettings
// keyfile backend with the installed schemas. That backend refuses every write while the
// folder of its file cannot be written to, and notices through its monitor of that folder.
// Root may write anywhere regardless of permissions, so as root the folder is made immutable
// instead (chattr +i), which binds root too. The program's pieces run in this process with
// the real X11 tracking and the real GNOME backend.
#include "engine/ColorFilterController.h"
#include "ListedAppRun.h"
#include "platform/linux/filters/GSettingsAccess.h"
#include "support/PrivateSession.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

const QString listedApp = QStringLiteral("org.example.Listed");
const QString otherApp = QStringLiteral("org.example.Other");

QString settingsFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/glib-2.0/settings");
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool setSettingsWritable(bool writable)
{
    const QString folder = settingsFolder();
    if (::geteuid() == 0)
        return run(QStringLiteral("chattr"),
                   {writable ? QStringLiteral("-i") : QStringLiteral("+i"), folder});
    return QFile::setPermissions(
        folder, writable ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                         : QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

// The folder monitor does not see a folder's immutable flag change; it does see a change to
// the file in it, as any other program's write of its settings would make one, and then
// looks at the folder again. The file's time can be set even in an immutable folder.
bool touchSettingsFile()
{
    QFile file(settingsFolder() + QStringLiteral("/keyfile"));
    return file.open(QIODevice::ReadOnly) &&
           file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

// As this process's own settings backend, the program's, sees it.
bool magnifierWritableHere()
{
    GSettingsHandle settings(g_settings_new("org.gnome.desktop.a11y.applications"));
    return g_settings_is_writable(settings.get(), "screen-magnifier-enabled");
}

// As another program on the desktop sees it.
QString magnifierWritable()
{
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"),
                    {QStringLiteral("writable"),
                     QStringLiteral("org.gnome.desktop.a11y.applications"),
                     QStringLiteral("screen-magnifier-enabled")});
    gsettings.waitForFinished(5000);
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
}

} // namespace

class TestFilterLockdown : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(insidePrivateSession());
        QVERIFY(addDesktopEntry(listedApp));
        QVERIFY(addDesktopEntry(otherApp));
        QVERIFY(claimGnomeShellName());
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        QVERIFY(QDir().mkpath(settingsFolder()));
    }

    // Never leaves the session a folder its cleanup cannot remove.
    void cleanup() { QVERIFY(setSettingsWritable(true)); }

    // While the setting is read-only a switch fails, the banner shows and nothing retries;
    // the first change after it is writable again switches and clears the banner.
    void filterSettingReadOnlyAndWritableAgain()
    {
        ListedAppRun run(m_dir.filePath(QStringLiteral("lockdown.ini")), listedApp, otherApp);
        FadowApp &app = run.program();

        run.activateListed();
        QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 10000);
        QCOMPARE(run.filter()->inner->name(), QStringLiteral("GNOME Shell"));
        run.activateOther();
        QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("false"), 10000);
        QVERIFY(!app.controller().lastRunFailed());

        if (!setSettingsWritable(false))
            QSKIP("the file system of XDG_CONFIG_HOME cannot make a folder read-only for root");
        QVERIFY(touchSettingsFile());
        QCOMPARE(magnifierWritable(), QStringLiteral("false"));
        QTRY_VERIFY(!magnifierWritableHere());
        run.activateListed();
        QTRY_VERIFY_WITH_TIMEOUT(app.controller().lastRunFailed(), 10000);
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        const int switchesWhileReadOnly = run.filter()->switches;
        // A window in which a retry loop would have shown itself several times over.
        QTest::qWait(3000);
        QCOMPARE(run.filter()->switches, switchesWhileReadOnly);
        QVERIFY(app.controller().lastRunFailed());

        QVERIFY(setSettingsWritable(true));
        QVERIFY(touchSettingsFile());
        QCOMPARE(magnifierWritable(), QStringLiteral("true"));
        QTRY_VERIFY(magnifierWritableHere());
        QTest::qWait(500);
        QCOMPARE(run.filter()->switches, switchesWhileReadOnly);
        run.activateOther();
        QTRY_VERIFY_WITH_TIMEOUT(!app.controller().lastRunFailed(), 10000);
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        run.activateListed();
        QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 10000);
        QVERIFY(!app.controller().lastRunFailed());
        run.activateOther();
        QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("false"), 10000);
    }
};

int main(int argc, char **argv)
{
    // Before GLib picks its settings backend: the session's private keyfile, never dconf.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestFilterLockdown test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_filterlockdown.moc"
