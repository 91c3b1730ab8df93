// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppSettings.h"
#include "platform/linux/session/AutostartEntry.h"
#include "support/PrivateSession.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Also gives the entry its file name, here app.hushtone.Hushtone.desktop.
const QString appId = QStringLiteral("app.hushtone.Hushtone");

// Replaces the file's content but does not create its folder. A failed QVERIFY marks the test as
// failed and returns from this helper only, so the calling test carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Returns nothing for a file that cannot be opened, so a test can poll for content before the file
// exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the desktop's validator says about the entry; empty when it has nothing to say.
QString validatorComplaints(const QString &path)
{
    QProcess validate;
    // Both channels are read as one, so a complaint counts wherever the validator writes it.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    // This is also false when the validator is not installed. The result is then a text and not
    // empty, so a missing tool fails the test instead of passing it.
    if (!validate.waitForFinished(10000))
        return QStringLiteral("desktop-file-validate did not finish");
    // Text is returned even with exit code 0, so mere warnings fail a comparison with the empty
    // string too.
    const QString said = QString::fromUtf8(validate.readAll()).trimmed();
    return validate.exitCode() == 0
               ? said
               : QStringLiteral("exit %1: %2").arg(validate.exitCode()).arg(said);
}

// xdotool prints one id for each visible window of the process, so no output means no window. The
// answer is also false when xdotool itself cannot run.
bool hasVisibleWindow(qint64 pid)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                   QStringLiteral("--pid"), QString::number(pid)});
    xdotool.waitForFinished(5000);
    return !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

// The program that the launcher started and left running: the autostart runner does not
// wait for what it starts.
qint64 autostartedProgram()
{
    // Matches the whole command line exactly, so a launch without --background is not taken for
    // the autostarted one. Without a match the output is empty and converts to 0, which callers
    // must rule out before using the result as a process id.
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"),
                {QStringLiteral("--newest"), QStringLiteral("--full"), QStringLiteral("--exact"),
                 QStringLiteral(HUSHTONE_BINARY " --background")});
    pgrep.waitForFinished(5000);
    return pgrep.readAllStandardOutput().trimmed().toLongLong();
}

} // namespace

// Start at login through the desktop's own autostart: the entry as the desktop's validator,
// GLib's launcher and Debian's dex (a real XDG autostart runner) read it.
class TestAutostart : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // The tests below write to the user's autostart and configuration folders and start the
    // program. When this check fails, Qt Test runs none of them.
    void initTestCase() { QVERIFY(insidePrivateSession()); }

    void entryIsWrittenValidAndRemoved()
    {
        AutostartEntry entry(m_dir.filePath(QStringLiteral("written")), appId,
                             QStringLiteral("/usr/bin/hushtone"));
        QVERIFY(!entry.isEnabled());
        QVERIFY(entry.setEnabled(true));
        QVERIFY(entry.isEnabled());
        QCOMPARE(entry.path(),
                 m_dir.filePath(QStringLiteral("written/app.hushtone.Hushtone.desktop")));
        QCOMPARE(validatorComplaints(entry.path()), QString());
        // The newlines at both ends make this a whole line, so an extra argument or a longer path
        // would not match.
        QVERIFY(readFile(entry.path()).contains("\nExec=/usr/bin/hushtone --background\n"));
        // Enabling what is enabled has to succeed, as does disabling below once the file is gone:
        // callers need not ask for the state first.
        QVERIFY(entry.setEnabled(true));
        QVERIFY(entry.setEnabled(false));
        QVERIFY(!QFile::exists(entry.path()));
        QVERIFY(!entry.isEnabled());
        QVERIFY(entry.setEnabled(false));
    }

    // The file is the truth, whoever wrote or changed it.
    void readBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Hushtone\nExec=hushtone\n";
        QTest::newRow("plain") << head << true;
        QTest::newRow("hidden") << head + "Hidden=true\n" << false;
        QTest::newRow("switched off in GNOME") << head + "X-GNOME-Autostart-enabled=false\n"
                                               << false;
        QTest::newRow("switched on in GNOME") << head + "X-GNOME-Autostart-enabled=true\n" << true;
        // Hidden counts only in the [Desktop Entry] group. Here it belongs to an action's group,
        // so the entry stays enabled.
        QTest::newRow("hidden in another group")
            << head + "[Desktop Action open]\nName=Open\nHidden=true\n"
            << true;
    }

    void readBack()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        // Each row gets a folder named after its tag, such as read-switched-off-in-GNOME, so no
        // row reads a file that another one left.
        const QString folder =
            m_dir.filePath(QStringLiteral("read-") +
                           QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
        QDir().mkpath(folder);
        AutostartEntry entry(folder, appId, QStringLiteral("/usr/bin/hushtone"));
        writeFile(entry.path(), content);
        QCOMPARE(entry.isEnabled(), enabled);
    }

    // Paths with the characters the format reserves reach the program as one argument when
    // GLib's launcher (which the GNOME session uses) starts the entry.
    void programPathsSurviveTheLauncher_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("plain") << QStringLiteral("plain");
        QTest::newRow("space") << QStringLiteral("My Programs");
        // Once C++ has taken off its escapes, the folder is called say "hi" $HOME. The dollar sign
        // must arrive as it is, not replaced by the user's home folder.
        QTest::newRow("quote and dollar") << QStringLiteral("say \"hi\" $HOME");
        QTest::newRow("backslash") << QStringLiteral("back\\slash");
    }

    void programPathsSurviveTheLauncher()
    {
        QFETCH(QString, folderName);
        const QString folder = m_dir.filePath(QStringLiteral("programs/") + folderName);
        QVERIFY(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/hushtone");
        const QString record =
            m_dir.filePath(QStringLiteral("arguments-") +
                           QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
        writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$HUSHTONE_RECORD\"\n");
        QVERIFY(
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        AutostartEntry entry(
            m_dir.filePath(QStringLiteral("launched-") +
                           QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-')),
            appId, program);
        QVERIFY(entry.setEnabled(true));
        QCOMPARE(validatorComplaints(entry.path()), QString());

        QProcess launcher;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program inherits this variable through the launcher and so learns where to write its
        // record.
        environment.insert(QStringLiteral("HUSHTONE_RECORD"), record);
        launcher.setProcessEnvironment(environment);
        launcher.setProcessChannelMode(QProcess::ForwardedChannels);
        launcher.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry.path()});
        QVERIFY(launcher.waitForFinished(10000));
        QCOMPARE(launcher.exitCode(), 0);
        // The launcher may return before the program has written anything. Waiting for the final
        // newline as well keeps the test from reading a file that is still empty.
        QTRY_VERIFY(QFile::exists(record) && readFile(record).endsWith('\n'));
        // For the row "space" this expects two lines, the path ending in My Programs/hushtone and
        // --background. A path split at its space could not produce them.
        QCOMPARE(QString::fromUtf8(readFile(record)).split(u'\n', Qt::SkipEmptyParts),
                 QStringList({program, QStringLiteral("--background")}));
    }

    // Debian's dex runs the user's autostart entries as a session would at login: the
    // program comes up without a window, and a second launch opens it.
    void autostartRunnerStartsTheProgramInTheBackground()
    {
        {
            // This is the settings file of the program about to start. The block closes the store
            // before the launch, so the program finds onboarding completed.
            AppSettings settings(
                std::make_unique<DefaultsStore>(qEnvironmentVariable("XDG_CONFIG_HOME") +
                                                QStringLiteral("/hushtone/hushtone.ini")));
            settings.setHasCompletedOnboarding(true);
        }
        AutostartEntry entry(AutostartEntry::userAutostartFolder(), appId,
                             QStringLiteral(HUSHTONE_BINARY));
        QVERIFY(entry.setEnabled(true));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // xdotool sees X11 windows only, so the program has to use that platform for
        // hasVisibleWindow() to mean anything.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess runner;
        runner.setProcessEnvironment(environment);
        // What the program says goes to a file, which outlives the runner that started it.
        const QString log = m_dir.filePath(QStringLiteral("autostarted.log"));
        runner.setStandardOutputFile(log);
        // Appending keeps the second channel from truncating the file that the first one already
        // uses.
        runner.setStandardErrorFile(log, QIODevice::Append);
        // Only the user's own entries: the system's would start other programs too.
        runner.start(QStringLiteral("dex"),
                     {QStringLiteral("--autostart"), QStringLiteral("--search-paths"),
                      AutostartEntry::userAutostartFolder()});
        QVERIFY(runner.waitForFinished(10000));
        QCOMPARE(runner.exitCode(), 0);
        // Without this wait, the check for no window could pass merely because the program had not
        // come that far. The log line shows that it has started and chosen to stay in the
        // background.
        QTRY_VERIFY2_WITH_TIMEOUT(readFile(log).contains("without a window"),
                                  readFile(log).constData(), 20000);
        const qint64 program = autostartedProgram();
        QVERIFY(program > 0);
        // Stops the program even when a later check returns early. The process id is known to be
        // positive here, which matters because kill() with 0 would signal the test's own process
        // group. The wait lasts until the process has left /proc, for 10 seconds at most.
        const auto stop = qScopeGuard([program] {
            ::kill(pid_t(program), SIGTERM);
            processEventsUntil(
                [program] { return !QFile::exists(QStringLiteral("/proc/%1").arg(program)); },
                10000);
        });
        QVERIFY(!hasVisibleWindow(program));

        // A second launch hands over to the running one, which opens its window.
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(HUSHTONE_BINARY), QStringList());
        // That the second process ends by itself shows that it did not stay as another running
        // instance. The window is then looked for under the first one's process id.
        QVERIFY(second.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(hasVisibleWindow(program), 10000);
        QVERIFY(entry.setEnabled(false));
    }
};

// The test shows no window of its own, so a QCoreApplication is enough; the windows it asks about
// belong to other processes.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
