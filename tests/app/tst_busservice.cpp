// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's interface on the private session bus, driven from another process
// (gdbus), as a script or the desktop's shortcut settings would drive it.
#include "model/AppSettings.h"
#include "support/PrivateSession.h"

#include <csignal>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts the real program on a private session bus and checks its D-Bus interface, command line
// and socket from outside. initTestCase seeds the ini file, starts a bus monitor and then the
// program; cleanupTestCase ends both. The helpers wrap gdbus and the program's own binary and
// return exit code, output and error, which the tests compare with replies, announced changes and
// the ini file. Qt Test runs the slots in declaration order, and they share one running program,
// its settings and the monitor's output, so a later test can start from what an earlier one left.
const QString name = QStringLiteral("app.hushtone.Hushtone");
const QString path = QStringLiteral("/app/hushtone/Hushtone");
const QString interface = QStringLiteral("app.hushtone.Hushtone1");

// The tests and the started program meet at this path because both take XDG_CONFIG_HOME from the
// same environment; withoutABusTheSocketTakesTheSameCommands sets another directory and builds its
// own path.
QString iniPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/hushtone/hushtone.ini");
}

struct Answer {
    int exitCode;
    QString output;
    QString error;
};

// The argument list ends in --method, so the first entry of arguments must be the full method name
// and the rest are that method's parameters. Output is trimmed because gdbus ends its reply with a
// newline and the tests compare whole strings.
Answer gdbus(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("gdbus"),
                  QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                              QStringLiteral("--dest"), name, QStringLiteral("--object-path"), path,
                              QStringLiteral("--method")} +
                      arguments);
    process.waitForFinished(10000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

Answer readProperty(const QString &property)
{
    return gdbus({QStringLiteral("org.freedesktop.DBus.Properties.Get"), interface, property});
}

// Properties.Set takes a variant, so value is GVariant text with its angle brackets, such as
// <false> or <'filterExceptIn'>. The type comes from that text, which is how the refusal tests
// send a value of the wrong type.
Answer writeProperty(const QString &property, const QString &value)
{
    return gdbus(
        {QStringLiteral("org.freedesktop.DBus.Properties.Set"), interface, property, value});
}

// Joins the interface and member with a dot, so Toggle is called as app.hushtone.Hushtone1.Toggle.
Answer method(const QString &member, const QStringList &arguments = {})
{
    return gdbus(QStringList{interface + u'.' + member} + arguments);
}

// The program's own command line, as a script or a key binding runs it.
Answer hushtone(const QStringList &arguments,
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    // Fixes the language of the messages, since tests compare English text such as "Hushtone is
    // not running."; it is set after the caller's environment is taken, so it also overrides a
    // locale in there.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HUSHTONE_BINARY), arguments);
    process.waitForFinished(15000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// Opens a new store on the ini file at every call, so the answer is what the program has written
// to disk and not what it holds in memory.
QStringList storedList(bool websites)
{
    const AppSettings stored(std::make_unique<DefaultsStore>(iniPath()));
    return websites ? stored.websiteHosts() : stored.appBundleIds();
}

} // namespace

class TestBusService : public QObject {
    Q_OBJECT

    QProcess m_program;
    // Runs through all the tests. Reading its output drains it, so a test sees only the changes
    // announced since the last read.
    QProcess m_monitor;

private Q_SLOTS:
    void initTestCase()
    {
        // Stops before anything is written or started unless the test is inside its private
        // session, because what follows changes settings and claims a bus name.
        QVERIFY(insidePrivateSession());
        QDir().mkpath(QFileInfo(iniPath()).path());
        {
            // These values must be stored before the program starts, and propertiesAreRead expects
            // them back. The block destroys the settings object before the first program process
            // runs.
            AppSettings settings(std::make_unique<DefaultsStore>(iniPath()));
            settings.setHasCompletedOnboarding(true);
            settings.setMode(FilterMode::filterOnlyIn);
            settings.setIsEnabled(true);
        }
        // Has to run before the program is started: exit code 3 is the answer when no instance is
        // there to take the command.
        const Answer absent = hushtone({QStringLiteral("--toggle")});
        QCOMPARE(absent.exitCode, 3);
        QCOMPARE(absent.error, QStringLiteral("Hushtone is not running."));

        // Started ahead of the program so that it is already running when the tests begin to
        // change properties.
        m_monitor.start(QStringLiteral("gdbus"),
                        {QStringLiteral("monitor"), QStringLiteral("--session"),
                         QStringLiteral("--dest"), name});
        QVERIFY(m_monitor.waitForStarted());
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(HUSHTONE_BINARY), {QStringLiteral("--background")});
        QVERIFY(m_program.waitForStarted());
        // Comparing the owner's process id, and not just looking for an owner, proves that the
        // calls that follow reach the process started here.
        QTRY_VERIFY_WITH_TIMEOUT(busNameOwner(name) == m_program.processId(), 15000);
        // The name is the single-instance lock, taken before the interface is served.
        QTRY_COMPARE_WITH_TIMEOUT(readProperty(QStringLiteral("Enabled")).exitCode, 0, 15000);
    }

    void cleanupTestCase()
    {
        ::kill(pid_t(m_program.processId()), SIGTERM);
        // The program has to end by itself after SIGTERM; a process that ignores the signal fails
        // the run after 15 seconds.
        QVERIFY(m_program.waitForFinished(15000));
        m_monitor.kill();
        m_monitor.waitForFinished();
    }

    // The answers are gdbus's text for a tuple holding one variant, hence the trailing comma. They
    // match the settings seeded in initTestCase, so this test must stay ahead of those that write.
    void propertiesAreRead_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Enabled") << "Enabled"
                                 << "(<true>,)";
        QTest::newRow("Mode") << "Mode"
                              << "(<'filterOnlyIn'>,)";
        QTest::newRow("Gray") << "Gray"
                              << "(<false>,)";
        QTest::newRow("FrontmostHost") << "FrontmostHost"
                                       << "(<''>,)";
        // Zero is the reply when no pause is running; the pause tests look for the same text after
        // Resume.
        QTest::newRow("PausedUntil") << "PausedUntil"
                                     << "(<int64 0>,)";
    }

    void propertiesAreRead()
    {
        QFETCH(QString, property);
        QFETCH(QString, answer);
        const Answer got = readProperty(property);
        QCOMPARE(got.error, QString());
        QCOMPARE(got.output, answer);
        // Only checked for being answered, with no value pinned.
        QCOMPARE(readProperty(QStringLiteral("FrontmostApplication")).exitCode, 0);
    }

    // Goes from on to off by a write and back to on by Toggle, so each read shows a real change.
    // It leaves the mode at filterExceptIn, which theCommandLineDrivesTheRunningInstance expects
    // later.
    void writesAndTogglesAreStoredAndAnnounced()
    {
        QCOMPARE(writeProperty(QStringLiteral("Enabled"), QStringLiteral("<false>")).exitCode, 0);
        QCOMPARE(readProperty(QStringLiteral("Enabled")).output, QStringLiteral("(<false>,)"));
        QCOMPARE(method(QStringLiteral("Toggle")).exitCode, 0);
        QCOMPARE(readProperty(QStringLiteral("Enabled")).output, QStringLiteral("(<true>,)"));
        QCOMPARE(
            writeProperty(QStringLiteral("Mode"), QStringLiteral("<'filterExceptIn'>")).exitCode,
            0);
        QCOMPARE(readProperty(QStringLiteral("Mode")).output,
                 QStringLiteral("(<'filterExceptIn'>,)"));
        // A new AppSettings reads the file again, so this shows that the mode was on disk once the
        // write had been answered.
        QCOMPARE(AppSettings(std::make_unique<DefaultsStore>(iniPath())).mode(),
                 FilterMode::filterExceptIn);

        QByteArray seen;
        // The macro evaluates its expression again and again, and each read empties the monitor's
        // buffer. Appending to seen keeps earlier pieces, so a line split over two reads is still
        // found and a match is not lost on the next evaluation.
        QTRY_VERIFY_WITH_TIMEOUT(
            (seen += m_monitor.readAllStandardOutput()).contains("'Mode': <'filterExceptIn'>"),
            10000);
        QVERIFY(seen.contains("PropertiesChanged"));
        // Both switch changes were made before the mode change, and signals from one sender arrive
        // in order, so they are already in seen once the mode has appeared.
        QVERIFY(seen.contains("'Enabled': <false>"));
        QVERIFY(seen.contains("'Enabled': <true>"));
    }

    void writesAreRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        // A string that names no mode gets the program's own error, while a value of another type,
        // as in the next row, gets the standard D-Bus one.
        QTest::newRow("unknown mode") << "Mode"
                                      << "<'sometimes'>"
                                      << "app.hushtone.Hushtone1.Error.InvalidMode";
        QTest::newRow("mode of another type") << "Mode"
                                              << "<7>"
                                              << "org.freedesktop.DBus.Error.InvalidArgs";
        QTest::newRow("switch of another type") << "Enabled"
                                                << "<'yes'>"
                                                << "org.freedesktop.DBus.Error.InvalidArgs";
        // Gray can be read, as propertiesAreRead shows, but a write is refused even with the right
        // type.
        QTest::newRow("read-only") << "Gray"
                                   << "<true>"
                                   << "org.freedesktop.DBus.Error.PropertyReadOnly";
        QTest::newRow("no such property") << "Colour"
                                          << "<true>"
                                          << "org.freedesktop.DBus.Error.UnknownProperty";
    }

    void writesAreRefusedWithTheReason()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QString, error);
        // Both settings are noted first and compared afterwards, so the test shows that a refused
        // write changes nothing, whatever values earlier tests left.
        const QString enabled = readProperty(QStringLiteral("Enabled")).output;
        const QString mode = readProperty(QStringLiteral("Mode")).output;
        const Answer refused = writeProperty(property, value);
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.error.contains(error), qPrintable(refused.error));
        // The message must name the property as well as carry the error name, so a script's user
        // can tell which write failed.
        QVERIFY2(refused.error.contains(property), qPrintable(refused.error));
        QCOMPARE(readProperty(QStringLiteral("Enabled")).output, enabled);
        QCOMPARE(readProperty(QStringLiteral("Mode")).output, mode);
    }

    // The object describes each of its interfaces once, so tools that read the description
    // (gdbus call among them) see the standard properties interface as it is.
    void introspectionListsEachInterfaceOnce()
    {
        QProcess introspect;
        introspect.start(QStringLiteral("gdbus"),
                         {QStringLiteral("introspect"), QStringLiteral("--session"),
                          QStringLiteral("--dest"), name, QStringLiteral("--object-path"), path});
        QVERIFY(introspect.waitForFinished(10000));
        const QString description = QString::fromUtf8(introspect.readAllStandardOutput());
        // The closing " {" ends the name, so an interface whose name merely begins the same way is
        // not counted.
        QCOMPARE(description.count(QStringLiteral("interface org.freedesktop.DBus.Properties {")),
                 1);
        QCOMPARE(description.count(QStringLiteral("interface ") + interface + QStringLiteral(" {")),
                 1);
        QVERIFY(description.contains(QStringLiteral("readwrite s Mode")));
    }

    // The rows build on each other: "same site again" is refused only because "address" has
    // already added example.com to the running program.
    void listsAreAddedToOrRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        QTest::newRow("address") << "AddWebsite"
                                 << "https://www.Example.com/page"
                                 << ""
                                 << "example.com";
        QTest::newRow("same site again") << "AddWebsite"
                                         << "example.com"
                                         << "Error.NotAdded"
                                         << "example.com";
        QTest::newRow("not a website") << "AddWebsite"
                                       << "not a site!"
                                       << "Error.InvalidWebsite"
                                       << "";
        QTest::newRow("application") << "AddApplication"
                                     << "org.example.Writer"
                                     << ""
                                     << "org.example.Writer";
        QTest::newRow("not an application") << "AddApplication"
                                            << "../x"
                                            << "Error.InvalidApplication"
                                            << "";
    }

    void listsAreAddedToOrRefusedWithTheReason()
    {
        QFETCH(QString, member);
        QFETCH(QString, argument);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        const Answer got = method(member, {argument});
        if (error.isEmpty()) {
            QCOMPARE(got.error, QString());
        } else {
            // The rows give only the end of the error name; Error.NotAdded is looked for as
            // app.hushtone.Hushtone1.Error.NotAdded. The message must also quote the argument as
            // it was sent.
            QVERIFY2(got.error.contains(interface + u'.' + error), qPrintable(got.error));
            QVERIFY2(got.error.contains(argument), qPrintable(got.error));
        }
        const QStringList list = storedList(member == QLatin1String("AddWebsite"));
        // A count of exactly one catches both an entry that was never stored and one stored twice.
        // Rows that name no stored entry skip this.
        if (!stored.isEmpty())
            QCOMPARE(list.count(stored), 1);
    }

    void pausesAreStartedEndedAndRefusedWithTheReason()
    {
        // Taken before the call, so the end of the pause cannot be earlier than this time plus 15
        // minutes.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(method(QStringLiteral("Pause"), {QStringLiteral("15")}).error, QString());
        const QString until = readProperty(QStringLiteral("PausedUntil")).output;
        // From a reply such as (<int64 1700000900>,) the first section leaves 1700000900>,) and
        // the second 1700000900. Text that is no number becomes 0 and fails the range check below.
        const qint64 seconds = until.section(u' ', 1).section(u'>', 0, 0).toLongLong();
        // 15 minutes are 900 seconds; the ten extra seconds allow for the time gdbus takes to
        // start and the program to answer.
        QVERIFY2(seconds >= before + 15 * 60 && seconds <= before + 15 * 60 + 10,
                 qPrintable(until));
        QCOMPARE(readProperty(QStringLiteral("Gray")).output, QStringLiteral("(<false>,)"));
        const AppSettings stored(std::make_unique<DefaultsStore>(iniPath()));
        QVERIFY(stored.pause());
        QCOMPARE(stored.pause()->until.toSecsSinceEpoch(), seconds);
        // A pause leaves the switch on; it is stored beside the setting and does not replace it.
        QCOMPARE(stored.isEnabled(), true);

        QByteArray seen;
        QTRY_VERIFY_WITH_TIMEOUT(
            (seen += m_monitor.readAllStandardOutput())
                .contains("'PausedUntil': <int64 " + QByteArray::number(seconds)),
            10000);
        QCOMPARE(method(QStringLiteral("Resume")).error, QString());
        QCOMPARE(readProperty(QStringLiteral("PausedUntil")).output,
                 QStringLiteral("(<int64 0>,)"));
        QVERIFY(!AppSettings(std::make_unique<DefaultsStore>(iniPath())).pause());

        // Zero and 10081 are both refused; 10081 is one minute more than seven days, 7 * 24 * 60 =
        // 10080.
        for (const QString &minutes : {QStringLiteral("0"), QStringLiteral("10081")}) {
            const Answer refused = method(QStringLiteral("Pause"), {minutes});
            QVERIFY2(refused.error.contains(interface + QStringLiteral(".Error.InvalidDuration")),
                     qPrintable(refused.error));
            QVERIFY2(refused.error.contains(minutes), qPrintable(refused.error));
        }
        // Resume had ended the pause before the refused calls, so a zero here shows that neither
        // of them started one.
        QCOMPARE(readProperty(QStringLiteral("PausedUntil")).output,
                 QStringLiteral("(<int64 0>,)"));
    }

    // Each call starts a second process that hands its command to the running one and exits; the
    // effect is then read over the bus or from the ini file. The test begins with the switch on.
    void theCommandLineDrivesTheRunningInstance()
    {
        QCOMPARE(hushtone({QStringLiteral("--off")}).exitCode, 0);
        QCOMPARE(readProperty(QStringLiteral("Enabled")).output, QStringLiteral("(<false>,)"));
        QCOMPARE(hushtone({QStringLiteral("--toggle")}).exitCode, 0);
        QCOMPARE(readProperty(QStringLiteral("Enabled")).output, QStringLiteral("(<true>,)"));
        // The switch is already on here, so this shows that --on sets the state and does not flip
        // it.
        QCOMPARE(hushtone({QStringLiteral("--on")}).exitCode, 0);
        QCOMPARE(readProperty(QStringLiteral("Enabled")).output, QStringLiteral("(<true>,)"));

        QCOMPARE(
            hushtone({QStringLiteral("--add-site"), QStringLiteral("news.example.org")}).exitCode,
            0);
        QCOMPARE(storedList(true).count(QStringLiteral("news.example.org")), 1);
        const Answer refused = hushtone({QStringLiteral("--add-site=not a site!")});
        // Exit code 1 is for a value the program refuses, 2 for a command line that makes no
        // sense, and 3 for no running instance.
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.error.contains(QStringLiteral("is not a website")),
                 qPrintable(refused.error));
        QCOMPARE(
            hushtone({QStringLiteral("--add-app"), QStringLiteral("org.example.Mail")}).exitCode,
            0);
        QCOMPARE(storedList(false).count(QStringLiteral("org.example.Mail")), 1);

        const Answer status = hushtone({QStringLiteral("--status"), QStringLiteral("--json")});
        QCOMPARE(status.exitCode, 0);
        QJsonParseError error{};
        const QJsonObject parsed = QJsonDocument::fromJson(status.output.toUtf8(), &error).object();
        // Checked on its own because text that is not JSON would just give an empty object.
        QCOMPARE(error.error, QJsonParseError::NoError);
        // The fallback is the opposite of the expected value, so a missing key fails too; the
        // socket test does the same with true.
        QCOMPARE(parsed.value(QStringLiteral("enabled")).toBool(false), true);
        QVERIFY(parsed.value(QStringLiteral("gray")).isBool());
        QCOMPARE(parsed.value(QStringLiteral("mode")).toString(), QStringLiteral("filterExceptIn"));
        QVERIFY(parsed.contains(QStringLiteral("frontmostApplication")));
        QVERIFY(parsed.contains(QStringLiteral("frontmostHost")));
        // A missing key would be undefined and not null, so this also proves that the key is
        // present.
        QVERIFY(parsed.value(QStringLiteral("pausedUntil")).isNull());
        QVERIFY(hushtone({QStringLiteral("--status")})
                    .output.startsWith(QStringLiteral("Hushtone is on")));

        QCOMPARE(hushtone({QStringLiteral("--pause"), QStringLiteral("60")}).exitCode, 0);
        const QJsonObject paused =
            QJsonDocument::fromJson(
                hushtone({QStringLiteral("--status"), QStringLiteral("--json")}).output.toUtf8())
                .object();
        const QDateTime until = QDateTime::fromString(
            paused.value(QStringLiteral("pausedUntil")).toString(), Qt::ISODate);
        // 60 minutes are 3600 seconds; the difference may be up to ten seconds either way for the
        // time the commands take.
        QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(until) - 3600) < 10);
        QVERIFY(
            hushtone({QStringLiteral("--status")}).output.contains(QStringLiteral("Paused until")));
        QCOMPARE(hushtone({QStringLiteral("--resume")}).exitCode, 0);
        QCOMPARE(readProperty(QStringLiteral("PausedUntil")).output,
                 QStringLiteral("(<int64 0>,)"));
        // A word that is no number is a usage error with code 2, while 0 below is a number that is
        // refused as a duration, with code 1.
        const Answer notMinutes = hushtone({QStringLiteral("--pause"), QStringLiteral("soon")});
        QCOMPARE(notMinutes.exitCode, 2);
        QVERIFY2(notMinutes.error.contains(QStringLiteral("minutes")),
                 qPrintable(notMinutes.error));
        QCOMPARE(hushtone({QStringLiteral("--pause"), QStringLiteral("0")}).exitCode, 1);
        QCOMPARE(hushtone({QStringLiteral("--on"), QStringLiteral("--off")}).exitCode, 2);
    }

    // Without a session bus the running program listens on its socket for the same commands,
    // and the command line finds it there.
    void withoutABusTheSocketTakesTheSameCommands()
    {
        QTemporaryDir home;
        QProcessEnvironment noBus = QProcessEnvironment::systemEnvironment();
        noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                     QStringLiteral("unix:path=/nonexistent/hushtone-test-bus"));
        // Separate configuration and runtime directories keep this second instance apart from
        // m_program, which is still running with its own settings.
        noBus.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        noBus.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        const QString ini = home.filePath(QStringLiteral("config/hushtone/hushtone.ini"));
        QDir().mkpath(QFileInfo(ini).path());
        AppSettings(std::make_unique<DefaultsStore>(ini)).setHasCompletedOnboarding(true);
        // Nothing has been started in this environment yet, so code 3 also shows that the command
        // does not reach m_program.
        QCOMPARE(hushtone({QStringLiteral("--toggle")}, noBus).exitCode, 3);

        QProcess alone;
        alone.setProcessEnvironment(noBus);
        alone.setProcessChannelMode(QProcess::ForwardedChannels);
        alone.start(QStringLiteral(HUSHTONE_BINARY), {QStringLiteral("--background")});
        QVERIFY(alone.waitForStarted());
        // There is no bus name to wait for here, so a --status that succeeds is the sign that the
        // program is listening.
        QTRY_VERIFY_WITH_TIMEOUT(hushtone({QStringLiteral("--status")}, noBus).exitCode == 0,
                                 15000);
        QCOMPARE(hushtone({QStringLiteral("--off")}, noBus).exitCode, 0);
        QCOMPARE(hushtone({QStringLiteral("--pause"), QStringLiteral("30")}, noBus).exitCode, 0);
        QCOMPARE(hushtone({QStringLiteral("--add-site"), QStringLiteral("Example.org/x")}, noBus)
                     .exitCode,
                 0);
        const Answer refused = hushtone({QStringLiteral("--add-app=../x")}, noBus);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.error.contains(QStringLiteral("is not an application id")),
                 qPrintable(refused.error));
        const Answer status =
            hushtone({QStringLiteral("--status"), QStringLiteral("--json")}, noBus);
        QCOMPARE(status.exitCode, 0);
        const QJsonObject parsed = QJsonDocument::fromJson(status.output.toUtf8()).object();
        // The pause was asked for while the switch was off; both are reported, so starting a pause
        // does not turn the switch on.
        QCOMPARE(parsed.value(QStringLiteral("enabled")).toBool(true), false);
        QVERIFY(parsed.value(QStringLiteral("pausedUntil")).isString());
        QCOMPARE(hushtone({QStringLiteral("--toggle")}, noBus).exitCode, 0);
        QCOMPARE(hushtone({QStringLiteral("--resume")}, noBus).exitCode, 0);

        const AppSettings stored(std::make_unique<DefaultsStore>(ini));
        QVERIFY(stored.isEnabled());
        QVERIFY(!stored.pause());
        // The whole list is compared, so Example.org/x was reduced to its host over the socket as
        // well and nothing else was added.
        QCOMPARE(stored.websiteHosts(), QStringList{QStringLiteral("example.org")});
        ::kill(pid_t(alone.processId()), SIGTERM);
        // The process belongs to this test alone, and it must be gone before the temporary
        // directory it uses is removed.
        QVERIFY(alone.waitForFinished(15000));
    }

    // Calls the standard Application interface on the same object path, with platform data as a
    // desktop sends it; the program must answer and keep running.
    void activateIsAnswered()
    {
        const Answer got = gdbus({QStringLiteral("org.freedesktop.Application.Activate"),
                                  QStringLiteral("{'activation-token': <'token-1'>}")});
        QCOMPARE(got.error, QString());
        QCOMPARE(m_program.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestBusService)
#include "tst_busservice.moc"
