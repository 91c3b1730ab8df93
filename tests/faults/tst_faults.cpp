// SPDX-License-Identifier: GPL-3.0-or-later
// The real program under faults: killed with SIGKILL while gray, stopped by every quit
// signal while gray, started on damaged settings files, killed in the middle of a settings
// write. Each loop runs a few times in CI; HUSHTONE_FAULT_ITERATIONS sets the count by hand.
#include "model/AppSettings.h"
#include "support/ProgramLaunch.h"

#include <csignal>
#include <optional>
#include <QDateTime>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString storedCrashFlag()
{
    return storedCrashFlag(sessionIniPath());
}

QString crashFlagPath()
{
    return QString(sessionIniPath())
        .replace(QStringLiteral(".ini"), QStringLiteral(".colorFilterMayBeOn"));
}

// Root writes anywhere regardless of permissions, so as root the file or folder is made
// immutable instead (chattr +i), which binds root too.
bool setWritable(const QString &path, bool writable)
{
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"),
                                 {writable ? QStringLiteral("-i") : QStringLiteral("+i"), path}) ==
               0;
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    return QFile::setPermissions(path, writable ? owner | QFileDevice::WriteOwner : owner);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds only the program's main (GUI) thread, as a call that never returns would: ptrace stops
// the one thread it is attached to, and the kernel hands a signal to one of the others. The
// thread is held as it enters its event loop's poll, as a blocked call would hold it: in a
// system call, holding none of the locks the rest of the program may need.
bool holdMainThreadInASystemCall(pid_t pid)
{
    if (::ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0 ||
        ::ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status))
        return false;
    for (int stops = 0; stops < 100000; ++stops) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr) != 0 ||
            ::waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status))
            return false;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80))
            continue;
        __ptrace_syscall_info info = {};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0)
            return false;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY &&
            (info.entry.nr == SYS_poll || info.entry.nr == SYS_ppoll))
            return true;
    }
    return false;
}

// When one of the process's threads took the signal sent to it: the moment it leaves the
// set pending for the whole process. Read from here, so never earlier than it happened.
std::optional<QDateTime> whenSignalTaken(pid_t pid, int signal)
{
    const quint64 bit = quint64(1) << (signal - 1);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return QDateTime::currentDateTimeUtc();
        for (const QByteArray &line : status.readAll().split('\n')) {
            bool ok = false;
            if (line.startsWith("ShdPnd:") && !(line.mid(7).trimmed().toULongLong(&ok, 16) & bit) &&
                ok)
                return QDateTime::currentDateTimeUtc();
        }
        ::usleep(500);
    }
    return std::nullopt;
}

// When the desktop's settings were last written, by the kernel's clock: GLib's keyfile
// backend, which the session's programs share, replaces the whole file on every write.
QDateTime lastSettingsWrite()
{
    return QFileInfo(qEnvironmentVariable("XDG_CONFIG_HOME") +
                     QStringLiteral("/glib-2.0/settings/keyfile"))
        .lastModified()
        .toUTC();
}

const QStringList shortHosts{QStringLiteral("a.example"), QStringLiteral("b.example")};

QStringList longHosts()
{
    QStringList hosts;
    for (int i = 0; i < 400; ++i)
        hosts.append(QStringLiteral("site%1.example.org").arg(i));
    return hosts;
}

// The child side of killDuringWriteLeavesAWholeFile: assigns two lists in turn, forever.
int writeForever(const QString &path)
{
    AppSettings settings(std::make_unique<DefaultsStore>(path));
    const QStringList other = longHosts();
    for (bool flip = false;; flip = !flip) {
        settings.setWebsiteHosts(flip ? other : shortHosts);
        settings.setIsEnabled(flip);
    }
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

    QProcess m_program;
    // Files of this run only: concurrent runs of the suite share the system's temporary folder.
    QTemporaryDir m_scratch;

    void startProgram()
    {
        ::startProgram(m_program, QStringLiteral(HUSHTONE_BINARY));
        QVERIFY(m_program.waitForStarted());
    }

    void stopProgram(int signal)
    {
        ::kill(pid_t(m_program.processId()), signal);
        QVERIFY(m_program.waitForFinished(15000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(prepareGnomeSession());
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        QVERIFY(m_scratch.isValid());
    }

    // A failed case must not leave the next one a gray screen to start from.
    void cleanup()
    {
        killIfRunning(m_program);
        setWritable(QFileInfo(sessionIniPath()).path(), true);
        if (QFile::exists(sessionIniPath()))
            setWritable(sessionIniPath(), true);
        switchMagnifierOff();
    }

    // A forced kill leaves the screen gray and the flag set; the next launch, with the
    // program switched off, returns the screen to colour and clears the flag, every time.
    void killedWhileGrayIsRecoveredByTheNextLaunch()
    {
        for (int round = 0, rounds = faultIterations(5); round < rounds; ++round) {
            writeGraySettings(sessionIniPath(), true);
            startProgram();
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);
            QCOMPARE(storedCrashFlag(), QStringLiteral("true"));
            stopProgram(SIGKILL);
            QCOMPARE(m_program.exitStatus(), QProcess::CrashExit);
            QCOMPARE(magnifierEnabled(), QStringLiteral("true"));

            writeGraySettings(sessionIniPath(), false);
            startProgram();
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("false"), 15000);
            QTRY_COMPARE(storedCrashFlag(), QStringLiteral("false"));
            stopProgram(SIGKILL);
        }
    }

    // Killed moments after the screen turned colour, while the crash flag is still raised:
    // the next launch keeps the colour and the user's own zoom, and lowers the flag.
    void killedJustAfterColourKeepsTheUsersValues()
    {
        const QString schema = QStringLiteral("org.gnome.desktop.a11y.magnifier");
        const QString zoom = QStringLiteral("mag-factor");
        QCOMPARE(QProcess::execute(QStringLiteral("gsettings"),
                                   {QStringLiteral("set"), schema, zoom, QStringLiteral("2.5")}),
                 0);
        for (int round = 0, rounds = faultIterations(3); round < rounds; ++round) {
            writeGraySettings(sessionIniPath(), true);
            startProgram();
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);
            QCOMPARE(gsettingsValue(schema, zoom), QStringLiteral("1.0"));
            QCOMPARE(QProcess::execute(QStringLiteral(HUSHTONE_BINARY), {QStringLiteral("--off")}),
                     0);
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("false"), 5000);
            QCOMPARE(storedCrashFlag(), QStringLiteral("true"));
            stopProgram(SIGKILL);
            QCOMPARE(gsettingsValue(schema, zoom), QStringLiteral("2.5"));

            startProgram();
            QTRY_VERIFY_WITH_TIMEOUT(hasWindow(m_program), 15000);
            QTRY_COMPARE(storedCrashFlag(), QStringLiteral("false"));
            QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
            QCOMPARE(gsettingsValue(schema, zoom), QStringLiteral("2.5"));
            stopProgram(SIGTERM);
        }
        QCOMPARE(
            QProcess::execute(QStringLiteral("gsettings"), {QStringLiteral("reset"), schema, zoom}),
            0);
    }

    void killAfterUnsavableSettingsLeavesColour_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        // The flag has no file yet and none can be made.
        QTest::newRow("settings folder read-only") << true;
        // The flag can be written, the copy of the user's magnifier values cannot.
        QTest::newRow("settings file read-only") << false;
    }

    // Settings that cannot be saved: the program must not gray the screen, since after a
    // kill -9 the next launch would find nothing telling it to switch the filter off. It
    // stays in colour, and so the next launch finds colour too, every time.
    void killAfterUnsavableSettingsLeavesColour()
    {
        QFETCH(bool, wholeFolder);
        const QString locked = wholeFolder ? QFileInfo(sessionIniPath()).path() : sessionIniPath();
        for (int round = 0, rounds = faultIterations(5); round < rounds; ++round) {
            // Fresh settings: no copy of the magnifier values kept by an earlier case.
            QFile::remove(sessionIniPath());
            writeGraySettings(sessionIniPath(), true);
            QFile::remove(crashFlagPath());
            QVERIFY(setWritable(locked, false));
            startProgram();
            QTRY_VERIFY_WITH_TIMEOUT(hasWindow(m_program), 15000);
            // The first evaluation ran before the window was built; a moment more covers a
            // frontmost change arriving after it.
            QTest::qWait(200);
            const QString grayWhileUnsaved = magnifierEnabled();
            stopProgram(SIGKILL);
            QVERIFY(setWritable(locked, true));
            QCOMPARE(grayWhileUnsaved, QStringLiteral("false"));

            writeGraySettings(sessionIniPath(), false);
            startProgram();
            QTRY_VERIFY_WITH_TIMEOUT(hasWindow(m_program), 15000);
            QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
            stopProgram(SIGTERM);
            QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        }
    }

    void quitSignalWhileGrayLeavesColour_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void quitSignalWhileGrayLeavesColour()
    {
        QFETCH(int, signal);
        writeGraySettings(sessionIniPath(), true);
        for (int round = 0, rounds = faultIterations(5); round < rounds; ++round) {
            startProgram();
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);
            stopProgram(signal);
            QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(m_program.exitCode(), 0);
            QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
            QCOMPARE(storedCrashFlag(), QStringLiteral("false"));
        }
    }

    // The GUI thread held in a call that does not return (as by a file that never answers):
    // the signal still leaves colour, from the watchdog, within two seconds. Both ends are
    // read off the program, not off this test's waits: the signal counts from when one of
    // the program's threads took it, the colour from when the desktop's setting was written.
    // A loaded machine that is slow to run this test then adds nothing to the figure.
    void quitSignalWithTheGuiThreadStuckLeavesColour()
    {
        writeGraySettings(sessionIniPath(), true);
        qint64 slowest = 0;
        for (int round = 0, rounds = faultIterations(3); round < rounds; ++round) {
            startProgram();
            QTRY_COMPARE_WITH_TIMEOUT(magnifierEnabled(), QStringLiteral("true"), 15000);
            QVERIFY(QTest::qWaitFor([this] { return hasWindow(m_program); }, 15000));
            const pid_t pid = pid_t(m_program.processId());
            QVERIFY(holdMainThreadInASystemCall(pid));
            ::kill(pid, SIGTERM);
            const std::optional<QDateTime> taken = whenSignalTaken(pid, SIGTERM);
            QVERIFY2(m_program.waitForFinished(10000), "the program outlived SIGTERM");
            QVERIFY2(taken, "the signal stayed pending");
            QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
            const qint64 elapsed = taken->msecsTo(lastSettingsWrite());
            slowest = std::max(slowest, elapsed);
            QVERIFY2(elapsed < 2000, qPrintable(QString::number(elapsed)));
        }
        qInfo("Colour back after SIGTERM with the GUI thread stuck: at most %lld ms", slowest);
    }

    void damagedSettingsFileStartsWithDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A part of the content that must still be on disk after the run: the program
        // assigned nothing, so it has no reason to drop what it could not read.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("unreadable");

        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary.append(char(QRandomGenerator::global()->bounded(256)));
        QByteArray huge;
        while (huge.size() < 16 * 1024 * 1024)
            huge += "line" + QByteArray::number(huge.size()) + " = some text, more text\n";
        const QByteArray wrongTypes = "[General]\nisEnabled=@ByteArray(yes)\nmodeRaw=3\n"
                                      "appBundleIdsData=@ByteArray({\"a\":1})\n"
                                      "websiteHostsData=[\"plain text\"]\n"
                                      "hasCompletedOnboarding=maybe\nvisibilityRaw=@Rect(1 2 3 4)\n"
                                      "installDate=yesterday\ncolorFilterMayBeOn=7\n";

        static const char nulBytes[] = "[General]\nisEnabled=tr\0ue\nmodeRaw=\0\n";
        const QString none;
        // Nothing to keep; the install date is recorded at once, as on a first launch.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("isEnabled") << false;
        QTest::newRow("truncated mid-line") << QByteArray("[General]\nappBundleIdsData=@Byte")
                                            << QStringLiteral("appBundleIdsData") << false;
        QTest::newRow("binary junk") << binary << none << false;
        QTest::newRow("huge") << huge << none << false;
        QTest::newRow("wrong types for every key")
            << wrongTypes << QStringLiteral("appBundleIdsData") << false;
        QTest::newRow("duplicate keys")
            << QByteArray("[General]\nhasCompletedOnboarding=true\nhasCompletedOnboarding=false\n"
                          "[General]\nappBundleIdsData=@ByteArray([])\n"
                          "appBundleIdsData=@ByteArray([\"x\"])\n")
            << QStringLiteral("appBundleIdsData") << false;
        QTest::newRow("serialised list claiming gigabytes")
            << QByteArray("[General]\nisEnabled=false\nother=@Variant(\\0\\0\\0\\z10\\0%80\\x2)\n")
            << QStringLiteral("isEnabled") << false;
        QTest::newRow("not UTF-8")
            << QByteArray("[G\xe9n\xe9ral]\nmode\xff=\xfe\xfe\n") << none << false;
        QTest::newRow("NUL bytes in lines")
            << QByteArray(nulBytes, sizeof nulBytes - 1) << QStringLiteral("modeRaw") << false;
        QTest::newRow("unreadable permissions")
            << QByteArray("[General]\nisEnabled=false\n") << QStringLiteral("isEnabled") << true;
    }

    // The program starts on defaults (so, first run: a window and nothing switched), never
    // crashes, quits cleanly and leaves what it could not read in place.
    void damagedSettingsFileStartsWithDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kept);
        QFETCH(bool, unreadable);
        QFile::remove(sessionIniPath());
        {
            QFile file(sessionIniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
        if (unreadable)
            QVERIFY(::chmod(QFile::encodeName(sessionIniPath()).constData(), 0) == 0);

        startProgram();
        QTRY_VERIFY_WITH_TIMEOUT(hasWindow(m_program), 15000);
        QCOMPARE(m_program.state(), QProcess::Running);
        QCOMPARE(magnifierEnabled(), QStringLiteral("false"));
        stopProgram(SIGTERM);
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);

        ::chmod(QFile::encodeName(sessionIniPath()).constData(), 0600);
        if (kept.isEmpty()) {
            QCOMPARE(readFile(sessionIniPath()), content);
        } else {
            const QString original = m_scratch.filePath(QStringLiteral("original.ini"));
            {
                QFile file(original);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(content);
            }
            QCOMPARE(QSettings(sessionIniPath(), QSettings::IniFormat).value(kept),
                     QSettings(original, QSettings::IniFormat).value(kept));
            QFile::remove(original);
        }
    }

    // QSettings replaces the file in one rename, so a kill at any moment leaves either the
    // previous or the next version on disk, never a mix.
    void killDuringWriteLeavesAWholeFile()
    {
        const QString path = m_scratch.filePath(QStringLiteral("write-kill.ini"));
        const QStringList other = longHosts();
        for (int round = 0, rounds = faultIterations(20); round < rounds; ++round) {
            QFile::remove(path);
            QProcess writer;
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--write-forever"), path});
            QVERIFY(writer.waitForStarted());
            // The first write records the install date alone; a kill before the lists are on
            // disk would leave neither version to compare with.
            QTRY_VERIFY(readFile(path).contains("websiteHostsData"));
            QTest::qWait(QRandomGenerator::global()->bounded(5, 60));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());

            QSettings raw(path, QSettings::IniFormat);
            QCOMPARE(raw.status(), QSettings::NoError);
            AppSettings settings(std::make_unique<DefaultsStore>(path));
            const QStringList hosts = settings.websiteHosts();
            QVERIFY2(hosts == shortHosts || hosts == other,
                     qPrintable(QString::number(hosts.size())));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--write-forever") == 0) {
        QCoreApplication app(argc, argv);
        return writeForever(QString::fromLocal8Bit(argv[2]));
    }
    // Before GLib picks its settings backend: the session's private keyfile, never dconf.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestFaults test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_faults.moc"
