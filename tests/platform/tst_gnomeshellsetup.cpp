// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DefaultsStore.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"
#include "support/PrivateSession.h"
#include "support/ShellExtensionEnsuredNow.h"

#include <gio/gio.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The setup against a stand-in GNOME Shell on the private session bus of run-in-session.sh
// (its own connection, answering from a thread of its own), with GSettings on the private
// keyfile backend and GNOME Shell's installed schema.
namespace {
const QString uuid = QStringLiteral("focus@hushtone.app");
// The store key under which a refusal is kept. It reads true after a no and has no value at all
// after a question left unanswered.
const QString declinedKey = QStringLiteral("declinedShellExtension");

// Answers the few calls of org.gnome.Shell and org.gnome.Shell.Extensions that the setup
// makes. An extension counts as loaded when the stand-in was told so, as the real shell
// loads only what it found when it started. The calls of the method named in `holding` get
// their answers only when answerHeld() is called.
class StandInShell : public QDBusVirtualObject {
public:
    // The setup's calls are answered without introspection data, so an empty description is
    // enough.
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QMutexLocker lock(&mutex);
        const QString member = message.member();
        if (member == holding) {
            // Marking the reply as delayed keeps QtDBus from answering by itself when this
            // returns; the caller goes on waiting until answerHeld() sends the real reply. The
            // message is kept whole because the reply is built from it.
            message.setDelayedReply(true);
            held << message;
            return true;
        }
        QDBusMessage reply;
        if (member == QLatin1String("Get")) {
            // A property read over D-Bus returns a variant, so the string is wrapped in
            // QDBusVariant; a plain string would give the reply another signature.
            reply = message.createReply(QVariant::fromValue(QDBusVariant(version)));
        } else if (member == QLatin1String("EnableExtension")) {
            // Recorded even when the extension is not loaded, so a test can tell that the shell
            // was asked first and said no.
            enableCalls << message.arguments().value(0).toString();
            if (loaded)
                state = 1;
            // False for an extension the shell has not loaded. The setup then turns to GNOME's
            // settings, which take effect at the shell's next start.
            reply = message.createReply(loaded);
        } else if (member == QLatin1String("GetExtensionInfo")) {
            // Stays empty for an extension that is not loaded, so a missing state means unknown to
            // the shell, while a loaded one carries both its state and its error text, empty or
            // not.
            QVariantMap info;
            if (loaded) {
                // The state travels as a D-Bus double although it is a whole number here.
                info.insert(QStringLiteral("state"), double(state));
                info.insert(QStringLiteral("error"), error);
            }
            reply = message.createReply(info);
        } else {
            // Leaves any other method to QtDBus as not handled, so a call the tests do not foresee
            // does not pass as answered.
            return false;
        }
        connection.send(reply);
        return true;
    }

    // Ends the holding and answers what was kept, through the same code as a direct call. An
    // EnableExtension call is therefore recorded in enableCalls only now, not when it arrived.
    void answerHeld()
    {
        QMutexLocker lock(&mutex);
        // Cleared before the replay; otherwise handleMessage() would put the same calls back into
        // the held list.
        holding.clear();
        const QList<QDBusMessage> calls = std::exchange(held, {});
        // handleMessage() takes this mutex itself and it is not recursive, so keeping it locked
        // here would block for good. The calls were moved out under the lock, so the loop works on
        // a list no other thread touches.
        lock.unlock();
        for (const QDBusMessage &call : calls)
            handleMessage(call, QDBusConnection(QStringLiteral("shell")));
    }

    QMutex mutex;
    QString version = QStringLiteral("43.9");
    // Decides both answers about the extension: with false, EnableExtension says no and
    // GetExtensionInfo returns an empty map; with true, enabling succeeds and sets the state to 1.
    bool loaded = false;
    int state = 2;
    QString error;
    QStringList enableCalls;
    QString holding;
    QList<QDBusMessage> held;
};

// Built from the session's XDG_DATA_HOME, so the tests install into the private session's data
// folder.
QString extensionsFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/gnome-shell/extensions");
}

QString installedFile(const QString &name)
{
    return extensionsFolder() + u'/' + uuid + u'/' + name;
}

// A file that cannot be opened reads as empty, so a check that some text is contained fails for a
// missing file as it does for wrong contents.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts a copy in the home as an earlier launch would have left it. It returns nothing because
// QVERIFY leaves the function with a bare return when it fails.
void writeInstalled(const QByteArray &metadata)
{
    QVERIFY(QDir().mkpath(extensionsFolder() + u'/' + uuid));
    QFile file(installedFile(QStringLiteral("metadata.json")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(metadata);
    QFile script(installedFile(QStringLiteral("extension.js")));
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Has no init function, so a test can tell from the script whether the setup put its own in
    // place.
    script.write("// an older copy\n");
}

QString enabledExtensions()
{
    return gsettingsValue(QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions"));
}

// Written from this process, whose settings backend the setup reads through.
void setShellKey(const QString &key, const QString &value)
{
    // The value is given in GVariant text form. An empty list has to be written as @as [], because
    // a bare [] does not tell the parser the type of its elements.
    GSettings *settings = g_settings_new("org.gnome.shell");
    GVariant *parsed =
        g_variant_parse(nullptr, value.toUtf8().constData(), nullptr, nullptr, nullptr);
    QVERIFY(parsed);
    // The parsed value comes with a floating reference that this call takes over, so it is not
    // released here; the settings object is, below.
    QVERIFY(g_settings_set_value(settings, key.toUtf8().constData(), parsed));
    // GSettings may hand writes to its backend later. Waiting for them here makes sure the value
    // is stored before the setup or gsettingsValue() reads it.
    g_settings_sync();
    g_object_unref(settings);
}
} // namespace

// QTest::addColumn and QFETCH carry these types inside QVariant, which requires them to be known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(DisplaySession)
Q_DECLARE_METATYPE(ShellExtensionState)
Q_DECLARE_METATYPE(ShellExtensionFacts)
Q_DECLARE_METATYPE(std::optional<ShellExtensionState>)

class TestGnomeShellSetup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void nothingWithoutGnomeShell();
    void refusalWritesNothingAndIsRemembered();
    void noAnswerIsNotRemembered();
    void forgottenRefusalAsksAgain();
    void installsAndEnablesForTheNextStart_data();
    void installsAndEnablesForTheNextStart();
    void refusesShellsItWasNotMadeFor_data();
    void refusesShellsItWasNotMadeFor();
    void enablesALoadedExtensionThroughTheShell();
    void tellsAStillLoadingExtensionFromAFailedOne_data();
    void tellsAStillLoadingExtensionFromAFailedOne();
    void keepsTheInstalledCopyUpToDate_data();
    void keepsTheInstalledCopyUpToDate();
    void leavesUserExtensionsOff();
    void neverWritesThroughALink_data();
    void neverWritesThroughALink();
    void usesACopyInstalledForEveryUser_data();
    void usesACopyInstalledForEveryUser();
    void removesNothingThroughALinkedHomeCopy();
    void nothingFollowsOnceTheSetupIsGone_data();
    void nothingFollowsOnceTheSetupIsGone();
    void decidesOnWhatTheShellSaidAlone_data();
    void decidesOnWhatTheShellSaidAlone();

private:
    // Describes where the setup should look and install: the session's own home folder, plus the
    // system folders a test has listed.
    ShellExtensionTarget target(DisplaySession session) const;
    // Runs the setup to its end with a fixed answer to the question: true agrees, false refuses,
    // and no value stands for a question left without an answer. Whether the question came up at
    // all is seen in m_questions.
    std::optional<ShellExtensionState> ensure(DisplaySession session, std::optional<bool> answer);

    QThread m_shellThread;
    StandInShell m_shell;
    QTemporaryDir m_storeDirectory;
    // Stands for /usr/share/gnome-shell/extensions; empty unless a test installs a copy.
    QTemporaryDir m_systemFolder;
    // Empty at the start of each test, so a copy for every user is considered only where a test
    // fills this in.
    QStringList m_systemFolders;
    // Made anew over the same file where a test plays the next launch, so that what it finds was
    // really saved and not just kept in memory.
    std::unique_ptr<DefaultsStore> m_store;
    // One entry for each time the user was asked, holding whether a new login was said to be
    // needed. Its length shows how often the question came up.
    QList<bool> m_questions;
};

void TestGnomeShellSetup::initTestCase()
{
    QVERIFY(insidePrivateSession());
    // main() sets this variable. Checking it here stops the run before any test writes to GNOME's
    // settings through another backend.
    QCOMPARE(qgetenv("GSETTINGS_BACKEND"), QByteArray("keyfile"));
    m_shell.moveToThread(&m_shellThread);
    m_shellThread.start();
    QDBusConnection connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("shell"));
    QVERIFY(connection.registerVirtualObject(QStringLiteral("/org/gnome/Shell"), &m_shell));
}

void TestGnomeShellSetup::init()
{
    QDir(extensionsFolder()).removeRecursively();
    setShellKey(QStringLiteral("enabled-extensions"), QStringLiteral("['other@example.org']"));
    // The extension starts out in the disabled list, so a test can see that enabling it also
    // removes it from there and does not just add it to the other list.
    setShellKey(QStringLiteral("disabled-extensions"), QStringLiteral("['focus@hushtone.app']"));
    setShellKey(QStringLiteral("disable-user-extensions"), QStringLiteral("false"));
    QFile::remove(m_storeDirectory.filePath(QStringLiteral("hushtone.ini")));
    m_store =
        std::make_unique<DefaultsStore>(m_storeDirectory.filePath(QStringLiteral("hushtone.ini")));
    m_questions.clear();
    m_systemFolders.clear();
    QDir(m_systemFolder.filePath(uuid)).removeRecursively();
    QMutexLocker lock(&m_shell.mutex);
    m_shell.version = QStringLiteral("43.9");
    m_shell.loaded = false;
    m_shell.state = 2;
    m_shell.enableCalls.clear();
    m_shell.holding.clear();
    m_shell.held.clear();
    QVERIFY(
        ownBusName(QDBusConnection(QStringLiteral("shell")), QStringLiteral("org.gnome.Shell")));
}

// Gives up the bus name, which to the setup looks like a session without GNOME Shell. Two tests
// also call it in their middle for that purpose; the run after such a test then has no name left
// to release.
void TestGnomeShellSetup::cleanup()
{
    QDBusConnection(QStringLiteral("shell")).unregisterService(QStringLiteral("org.gnome.Shell"));
}

void TestGnomeShellSetup::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("shell"));
    m_shellThread.quit();
    m_shellThread.wait();
}

ShellExtensionTarget TestGnomeShellSetup::target(DisplaySession session) const
{
    ShellExtensionTarget target;
    target.extensionsFolder = extensionsFolder();
    target.systemExtensionsFolders = m_systemFolders;
    target.session = session;
    return target;
}

std::optional<ShellExtensionState> TestGnomeShellSetup::ensure(DisplaySession session,
                                                               std::optional<bool> answer)
{
    return shellExtensionEnsuredNow(
        *m_store,
        [this, answer](bool reloginNeeded) {
            m_questions << reloginNeeded;
            return answer;
        },
        target(session));
}

// Releasing the name first leaves nobody on the bus to ask. The answer is set to yes, so an empty
// question list and a missing folder show that the setup ended before asking.
void TestGnomeShellSetup::nothingWithoutGnomeShell()
{
    cleanup();
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::notGnomeShell);
    QVERIFY(m_questions.isEmpty());
    QVERIFY(!QFileInfo::exists(extensionsFolder()));
}

// A no has to leave the files, GNOME's settings and the shell untouched and change just the store.
void TestGnomeShellSetup::refusalWritesNothingAndIsRemembered()
{
    QCOMPARE(ensure(DisplaySession::wayland, false), ShellExtensionState::declined);
    QCOMPARE(m_questions, QList<bool>{true});
    QVERIFY(!QFileInfo::exists(extensionsFolder()));
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org']"));
    QCOMPARE(m_store->boolValue(declinedKey), std::optional(true));
    QVERIFY(m_shell.enableCalls.isEmpty());

    // The next launch does not ask again, from a store read afresh.
    m_store =
        std::make_unique<DefaultsStore>(m_storeDirectory.filePath(QStringLiteral("hushtone.ini")));
    // The answer is now yes, so a setup that asked again would install the extension; still being
    // declined shows that the stored refusal decided.
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::declined);
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(!QFileInfo::exists(extensionsFolder()));
}

// A question closed, escaped or cut short by a quit is asked again at the next launch.
void TestGnomeShellSetup::noAnswerIsNotRemembered()
{
    QCOMPARE(ensure(DisplaySession::wayland, std::nullopt), ShellExtensionState::unanswered);
    QVERIFY(!QFileInfo::exists(extensionsFolder()));
    QCOMPARE(m_store->boolValue(declinedKey), std::nullopt);
    m_store =
        std::make_unique<DefaultsStore>(m_storeDirectory.filePath(QStringLiteral("hushtone.ini")));
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::afterRelogin);
    QCOMPARE(m_questions, (QList<bool>{true, true}));
}

// Forgetting the refusal in the same store is enough for the question to return, and the yes that
// follows installs and enables as on a first launch.
void TestGnomeShellSetup::forgottenRefusalAsksAgain()
{
    QCOMPARE(ensure(DisplaySession::wayland, false), ShellExtensionState::declined);
    forgetDeclinedShellExtension(*m_store);
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::afterRelogin);
    QCOMPARE(m_questions, (QList<bool>{true, true}));
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org', 'focus@hushtone.app']"));
}

// Rows differ in what the user has to do next and in the form of the script. On Wayland a new
// login is needed, on X11 a restart of the shell. Version 43.9 gets a script with an init
// function, 45.0 and up a module that exports a class. Versions such as 46.alpha and 51.rc check
// that text after the major number does no harm.
void TestGnomeShellSetup::installsAndEnablesForTheNextStart_data()
{
    QTest::addColumn<DisplaySession>("session");
    QTest::addColumn<QString>("shellVersion");
    QTest::addColumn<ShellExtensionState>("expected");
    QTest::addColumn<QByteArray>("scriptForm");
    QTest::newRow("wayland, 43") << DisplaySession::wayland << QStringLiteral("43.9")
                                 << ShellExtensionState::afterRelogin
                                 << QByteArray("function init()");
    QTest::newRow("x11, 43") << DisplaySession::x11 << QStringLiteral("43.9")
                             << ShellExtensionState::afterShellRestart
                             << QByteArray("function init()");
    QTest::newRow("wayland, 46") << DisplaySession::wayland << QStringLiteral("46.alpha")
                                 << ShellExtensionState::afterRelogin
                                 << QByteArray("export default class");
    // Each version the module form was run against; 49 on have no X11 session.
    for (const char *version : {"45.0", "47.4", "48.2", "49.1", "50.0", "51.rc"})
        QTest::addRow("wayland, %s", version)
            << DisplaySession::wayland << QString::fromLatin1(version)
            << ShellExtensionState::afterRelogin << QByteArray("export default class");
}

// The texts in the last column are regular expressions, hence the escaped brackets around 51. The
// major number decides: 52.1 counts as 52, above the newest declared, and 3.38.4 as 3, below the
// required 40. An empty version is refused too.
void TestGnomeShellSetup::refusesShellsItWasNotMadeFor_data()
{
    QTest::addColumn<QString>("shellVersion");
    QTest::addColumn<ShellExtensionState>("expected");
    QTest::addColumn<QString>("logged");
    QTest::newRow("newer than any declared")
        << QStringLiteral("52.1") << ShellExtensionState::newerShell
        << QStringLiteral("GNOME Shell 52 is newer than the newest version Hushtone's extension "
                          "was made for \\(51\\).*does not load");
    QTest::newRow("before extensions as Hushtone writes them")
        << QStringLiteral("3.38.4") << ShellExtensionState::failed
        << QStringLiteral("needs GNOME Shell 40 or later; this is GNOME Shell 3");
    QTest::newRow("no version") << QStringLiteral("") << ShellExtensionState::failed
                                << QStringLiteral("did not say its version");
}

// Nothing is asked, written or enabled for a shell that would not load the extension, and
// the log says why.
void TestGnomeShellSetup::refusesShellsItWasNotMadeFor()
{
    QFETCH(QString, shellVersion);
    QFETCH(ShellExtensionState, expected);
    QFETCH(QString, logged);
    m_shell.version = shellVersion;
    // Besides keeping the warning out of the output, this makes the test fail when no message
    // matching the pattern is logged. It has to be set before the setup runs.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
    QCOMPARE(ensure(DisplaySession::wayland, true), expected);
    QVERIFY(m_questions.isEmpty());
    QVERIFY(!QFileInfo::exists(extensionsFolder()));
    QVERIFY(m_shell.enableCalls.isEmpty());
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org']"));
}

// Follows a first yes from the question to the files: the shell is asked to enable the extension,
// says no since it has not loaded it, and the setting is written in its place.
void TestGnomeShellSetup::installsAndEnablesForTheNextStart()
{
    QFETCH(DisplaySession, session);
    QFETCH(QString, shellVersion);
    QFETCH(ShellExtensionState, expected);
    QFETCH(QByteArray, scriptForm);
    m_shell.version = shellVersion;

    QCOMPARE(ensure(session, true), expected);
    // The question mentions a new login on Wayland but not on X11, where restarting the shell is
    // enough.
    QCOMPARE(m_questions, QList<bool>{session != DisplaySession::x11});
    // The running shell does not know the new extension: its own interface answers no, and
    // the setting it reads at start carries the choice.
    QCOMPARE(m_shell.enableCalls, QStringList{uuid});
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org', 'focus@hushtone.app']"));
    // The entry init() put into the disabled list is gone; an empty string list prints with its
    // type in front.
    QCOMPARE(
        gsettingsValue(QStringLiteral("org.gnome.shell"), QStringLiteral("disabled-extensions")),
        QStringLiteral("@as []"));
    QVERIFY(contents(installedFile(QStringLiteral("extension.js"))).contains(scriptForm));
    QVERIFY(contents(installedFile(QStringLiteral("metadata.json"))).contains(uuid.toUtf8()));
    // Qt reports the owner's rights twice, once as owner and once as the current user, so both
    // pairs are expected. Group and others have none; the folder adds the right to enter it.
    const auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QCOMPARE(QFileInfo(installedFile(QStringLiteral("extension.js"))).permissions(), userOnly);
    QCOMPARE(QFileInfo(installedFile(QStringLiteral("metadata.json"))).permissions(), userOnly);
    QCOMPARE(QFileInfo(extensionsFolder() + u'/' + uuid).permissions(),
             userOnly | QFile::ExeOwner | QFile::ExeUser);
    // Hidden files are listed as well, so a temporary file left over from writing would show up
    // here.
    QCOMPARE(QDir(extensionsFolder() + u'/' + uuid).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("extension.js"), QStringLiteral("metadata.json")}));
}

void TestGnomeShellSetup::enablesALoadedExtensionThroughTheShell()
{
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::afterRelogin);
    // The shell found the extension at its next start, and the user turned it off since.
    setShellKey(QStringLiteral("enabled-extensions"), QStringLiteral("['other@example.org']"));
    m_shell.loaded = true;
    m_shell.enableCalls.clear();
    m_questions.clear();

    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::running);
    QCOMPARE(m_questions, QList<bool>{false});
    QCOMPARE(m_shell.enableCalls, QStringList{uuid});

    // The stand-in, like a shell whose settings write has not reached this process yet,
    // leaves GNOME's settings as they were: asked again straight away, the shell's own word
    // counts, and the user is not asked twice.
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org']"));
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::running);
    QCOMPARE(m_questions, QList<bool>{false});
    {
        QMutexLocker lock(&m_shell.mutex);
        // Loaded and on its way but not yet active: the setup reports it as starting, and neither
        // asks the user nor calls EnableExtension a second time, as the unchanged lists below
        // show.
        m_shell.state = 8;
    }
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::starting);
    QCOMPARE(m_questions, QList<bool>{false});
    QCOMPARE(m_shell.enableCalls, QStringList{uuid});
}

// From 45 on the shell loads modules asynchronously and reports an extension as failed, with
// no error, until it has: that is still starting, not a failure.
void TestGnomeShellSetup::tellsAStillLoadingExtensionFromAFailedOne_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("error");
    QTest::addColumn<ShellExtensionState>("expected");
    QTest::newRow("error state, no error yet") << 3 << QString() << ShellExtensionState::starting;
    QTest::newRow("initialized") << 6 << QString() << ShellExtensionState::starting;
    QTest::newRow("activating") << 8 << QString() << ShellExtensionState::starting;
    QTest::newRow("a real error") << 3 << QStringLiteral("SyntaxError: unexpected token")
                                  << ShellExtensionState::failed;
    QTest::newRow("out of date") << 4 << QString() << ShellExtensionState::failed;
    QTest::newRow("active") << 1 << QString() << ShellExtensionState::running;
}

void TestGnomeShellSetup::tellsAStillLoadingExtensionFromAFailedOne()
{
    QFETCH(int, state);
    QFETCH(QString, error);
    QFETCH(ShellExtensionState, expected);
    m_shell.version = QStringLiteral("51.0");
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::afterRelogin);
    {
        QMutexLocker lock(&m_shell.mutex);
        m_shell.loaded = true;
        m_shell.state = state;
        m_shell.error = error;
    }
    // The warning is expected for failures only, because an expected message that never comes
    // would fail the rows for starting and running.
    if (expected == ShellExtensionState::failed)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("could not run Hushtone's")));
    QCOMPARE(ensure(DisplaySession::wayland, true), expected);
}

void TestGnomeShellSetup::keepsTheInstalledCopyUpToDate_data()
{
    QTest::addColumn<QByteArray>("installedMetadata");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("older") << QByteArray(R"({"uuid": "focus@hushtone.app", "version": 0,
        "shell-version": ["43"]})")
                           << true;
    QTest::newRow("for another shell") << QByteArray(R"({"uuid": "focus@hushtone.app",
        "version": 1, "shell-version": ["42"]})")
                                       << true;
    QTest::newRow("unreadable") << QByteArray("{ not json") << true;
    QTest::newRow("newer") << QByteArray(R"({"uuid": "focus@hushtone.app", "version": 99,
        "shell-version": ["43"]})")
                           << false;
}

void TestGnomeShellSetup::keepsTheInstalledCopyUpToDate()
{
    QFETCH(QByteArray, installedMetadata);
    QFETCH(bool, replaced);
    writeInstalled(installedMetadata);
    // Enabled at an earlier launch: no new question, whatever the copy.
    setShellKey(QStringLiteral("enabled-extensions"), QStringLiteral("['focus@hushtone.app']"));
    setShellKey(QStringLiteral("disabled-extensions"), QStringLiteral("@as []"));

    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::afterRelogin);
    QVERIFY(m_questions.isEmpty());
    // Metadata and script have to change together or not at all. The older script has no init
    // function, so finding one means that the setup wrote its own.
    QCOMPARE(contents(installedFile(QStringLiteral("metadata.json"))) != installedMetadata,
             replaced);
    QCOMPARE(contents(installedFile(QStringLiteral("extension.js"))).contains("function init()"),
             replaced);
}

// With all user extensions turned off, enabling this one would have no effect. The setup stops
// before asking and does not turn the user's switch back on.
void TestGnomeShellSetup::leavesUserExtensionsOff()
{
    setShellKey(QStringLiteral("disable-user-extensions"), QStringLiteral("true"));
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::userExtensionsOff);
    QVERIFY(m_questions.isEmpty());
    QVERIFY(!QFileInfo::exists(extensionsFolder()));
    QCOMPARE(gsettingsValue(QStringLiteral("org.gnome.shell"),
                            QStringLiteral("disable-user-extensions")),
             QStringLiteral("true"));
}

// Covers both places for a link: the extension's whole folder, or a real folder in which just one
// file is a link.
void TestGnomeShellSetup::neverWritesThroughALink_data()
{
    QTest::addColumn<bool>("folderLinked");
    QTest::newRow("extension folder is a link") << true;
    QTest::newRow("metadata.json is a link") << false;
}

// What a link in the extension's place points at keeps its mode and contents.
void TestGnomeShellSetup::neverWritesThroughALink()
{
    QFETCH(bool, folderLinked);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("precious"));
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    // Qt keeps permissions as four hexadecimal digits for owner, current user, group and others,
    // so 7755 is the usual 755. A temporary folder starts out open to its owner alone; widening it
    // makes a tightening through the link visible.
    QVERIFY(QFile::setPermissions(elsewhere.path(), QFile::Permissions(0x7755)));
    QVERIFY(QDir().mkpath(extensionsFolder()));
    const QString folder = extensionsFolder() + u'/' + uuid;
    if (folderLinked) {
        QVERIFY(QFile::link(elsewhere.path(), folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(victim, folder + QStringLiteral("/metadata.json")));
    }

    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::failed);
    QCOMPARE(contents(victim), QByteArray("precious"));
    // The mask drops the owner digit, which repeats the current user's, and leaves 755 to compare:
    // the folder behind the link has kept its mode.
    QCOMPARE(QFileInfo(elsewhere.path()).permissions() & QFile::Permissions(0x0777),
             QFile::Permissions(0x0755));
    // In the row with a linked folder, installing through the link would have put the extension's
    // files here.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("precious")});
    // A failed installation must not leave the extension enabled with no usable files behind it.
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org']"));
}

void TestGnomeShellSetup::usesACopyInstalledForEveryUser_data()
{
    QTest::addColumn<QByteArray>("installedMetadata");
    QTest::addColumn<bool>("earlierHomeCopy");
    QTest::addColumn<bool>("used");
    const QByteArray fitting(R"({"uuid": "focus@hushtone.app", "version": 1,
        "shell-version": ["43"]})");
    QTest::newRow("fits") << fitting << false << true;
    QTest::newRow("fits, a home copy from before") << fitting << true << true;
    QTest::newRow("for another shell") << QByteArray(R"({"uuid": "focus@hushtone.app",
        "version": 1, "shell-version": ["42"]})")
                                       << false << false;
    QTest::newRow("older") << QByteArray(R"({"uuid": "focus@hushtone.app", "version": 0,
        "shell-version": ["43"]})")
                           << true << false;
}

void TestGnomeShellSetup::usesACopyInstalledForEveryUser()
{
    QFETCH(QByteArray, installedMetadata);
    QFETCH(bool, earlierHomeCopy);
    QFETCH(bool, used);
    const QString installed = m_systemFolder.filePath(uuid);
    QVERIFY(QDir().mkpath(installed));
    QFile metadata(installed + QStringLiteral("/metadata.json"));
    QVERIFY(metadata.open(QIODevice::WriteOnly));
    metadata.write(installedMetadata);
    // Closing writes out the buffered text; the setup reads this file while the QFile object still
    // exists.
    metadata.close();
    // The first folder does not exist, so finding the copy also shows that the search goes on past
    // a missing folder.
    m_systemFolders = {QStringLiteral("/nonexistent/gnome-shell/extensions"),
                       m_systemFolder.path()};
    // Version 0 is older than the program's copy. If the installed one is used, this copy has to
    // disappear; if not, it is replaced and gains the init function checked below.
    if (earlierHomeCopy)
        writeInstalled(R"({"uuid": "focus@hushtone.app", "version": 0, "shell-version": ["43"]})");

    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::afterRelogin);
    QCOMPARE(m_questions, QList<bool>{true});
    QCOMPARE(m_shell.enableCalls, QStringList{uuid});
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org', 'focus@hushtone.app']"));
    // Used as installed: the home has no copy that GNOME Shell would load instead.
    QCOMPARE(QFileInfo::exists(extensionsFolder() + u'/' + uuid), !used);
    if (!used)
        QVERIFY(
            contents(installedFile(QStringLiteral("extension.js"))).contains("function init()"));
    // Used or not, the copy for every user is read and never rewritten.
    QCOMPARE(contents(installed + QStringLiteral("/metadata.json")), installedMetadata);

    // The next launch, the choice made, changes nothing more.
    m_questions.clear();
    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::afterRelogin);
    QVERIFY(m_questions.isEmpty());
    QCOMPARE(QFileInfo::exists(extensionsFolder() + u'/' + uuid), !used);
}

// Only the program's own copy is removed for the installed one, never what a link in its
// place points at.
void TestGnomeShellSetup::removesNothingThroughALinkedHomeCopy()
{
    const QString installed = m_systemFolder.filePath(uuid);
    QVERIFY(QDir().mkpath(installed));
    QFile metadata(installed + QStringLiteral("/metadata.json"));
    QVERIFY(metadata.open(QIODevice::WriteOnly));
    metadata.write(R"({"uuid": "focus@hushtone.app", "version": 1, "shell-version": ["43"]})");
    metadata.close();
    m_systemFolders = {m_systemFolder.path()};
    QTemporaryDir elsewhere;
    for (const QString &name : {QStringLiteral("metadata.json"), QStringLiteral("extension.js")}) {
        QFile file(elsewhere.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    QVERIFY(QDir().mkpath(extensionsFolder()));
    QVERIFY(QFile::link(elsewhere.path(), extensionsFolder() + u'/' + uuid));

    QCOMPARE(ensure(DisplaySession::wayland, true), ShellExtensionState::afterRelogin);
    QCOMPARE(contents(elsewhere.filePath(QStringLiteral("metadata.json"))), QByteArray("precious"));
    QCOMPARE(contents(elsewhere.filePath(QStringLiteral("extension.js"))), QByteArray("precious"));
    // The link itself stays too, and the setup still ends as it would without it.
    QVERIFY(QFileInfo(extensionsFolder() + u'/' + uuid).isSymLink());
}

// Each row stops the setup at another call, and the expected questions show the order: the version
// and the shell's word on the extension come before the user is asked, enabling comes after the
// yes.
void TestGnomeShellSetup::nothingFollowsOnceTheSetupIsGone_data()
{
    QTest::addColumn<QString>("heldMethod");
    QTest::addColumn<QList<bool>>("questions");
    QTest::newRow("the shell's version") << QStringLiteral("Get") << QList<bool>();
    QTest::newRow("its word on the extension")
        << QStringLiteral("GetExtensionInfo") << QList<bool>();
    // The user said yes; the files for the shell's next start are already written.
    QTest::newRow("enabling it") << QStringLiteral("EnableExtension") << QList<bool>{true};
}

// The program quitting, or a test's setup ending, while the shell is still asked: the late
// answer reaches no one, and nothing is asked, written or enabled because of it.
void TestGnomeShellSetup::nothingFollowsOnceTheSetupIsGone()
{
    QFETCH(QString, heldMethod);
    QFETCH(QList<bool>, questions);
    {
        QMutexLocker lock(&m_shell.mutex);
        // Set before the setup starts, so that its first call of this method is already kept back.
        m_shell.holding = heldMethod;
    }
    bool settled = false;
    // The setup is tied to this object's lifetime; destroying it below stands for the program
    // going away.
    auto context = std::make_unique<QObject>();
    ensureShellExtension(
        *m_store,
        [this](bool reloginNeeded) {
            m_questions << reloginNeeded;
            return std::optional(true);
        },
        context.get(), [&settled](ShellExtensionOutcome) { settled = true; },
        target(DisplaySession::wayland));
    QVERIFY(processEventsUntil(
        [this] {
            QMutexLocker lock(&m_shell.mutex);
            return !m_shell.held.isEmpty();
        },
        5000));
    // The order matters: the context goes first and the answer is sent afterwards, so it comes too
    // late. The last call lets the cancelled work finish before the checks look for anything it
    // did.
    context.reset();
    m_shell.answerHeld();
    letCancelledTasksEnd();

    QVERIFY(!settled);
    QCOMPARE(m_questions, questions);
    // Neither through the shell nor, in its place, through GNOME's settings.
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org']"));
    // In the enabling row the call had already been sent and is recorded when it is replayed. Its
    // answer is no, which would normally lead to the settings being written; the unchanged list
    // above shows that this did not follow.
    QCOMPARE(m_shell.enableCalls,
             heldMethod == QLatin1String("EnableExtension") ? QStringList{uuid} : QStringList());
}

// The facts are given directly instead of being asked for over the bus: whether the shell is
// there, its major version, and the state and error of the extension if it has loaded it.
void TestGnomeShellSetup::decidesOnWhatTheShellSaidAlone_data()
{
    QTest::addColumn<ShellExtensionFacts>("facts");
    // None where the user is asked, agrees, and the shell is then to enable the extension.
    QTest::addColumn<std::optional<ShellExtensionState>>("settled");
    QTest::newRow("not on the bus")
        << ShellExtensionFacts{} << std::optional(ShellExtensionState::notGnomeShell);
    QTest::newRow("runs it, no copy in the home")
        << ShellExtensionFacts{true, 46, LoadedShellExtension{1, {}}}
        << std::optional(ShellExtensionState::running);
    QTest::newRow("has not loaded it")
        << ShellExtensionFacts{true, 46, std::nullopt} << std::optional<ShellExtensionState>();
    QTest::newRow("newer than any declared") << ShellExtensionFacts{true, 52, std::nullopt}
                                             << std::optional(ShellExtensionState::newerShell);
}

// With GNOME Shell gone from the bus, the decision still stands on what it said.
void TestGnomeShellSetup::decidesOnWhatTheShellSaidAlone()
{
    QFETCH(ShellExtensionFacts, facts);
    QFETCH(std::optional<ShellExtensionState>, settled);
    cleanup();
    if (settled == ShellExtensionState::newerShell)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is newer than")));
    const ShellExtensionDecision decision = decideShellExtension(
        facts, *m_store,
        [this](bool reloginNeeded) {
            m_questions << reloginNeeded;
            return std::optional(true);
        },
        target(DisplaySession::wayland));
    QCOMPARE(decision.settled, settled);
    // A decision already settled asks nothing; one still open has asked exactly once and got a
    // yes.
    QCOMPARE(m_questions.size(), settled ? 0 : 1);
    // Reported only for the open decision. The row where the shell already runs the extension also
    // ends with a copy in the home, as checked below, but without this flag.
    QCOMPARE(decision.filesReplaced, !settled);
    QVERIFY(!decision.loadsNow);
    // Files are expected in the home both for a running extension and for one just agreed to, but
    // not without GNOME Shell or with one too new to load them.
    QCOMPARE(QFileInfo::exists(installedFile(QStringLiteral("metadata.json"))),
             settled != ShellExtensionState::notGnomeShell &&
                 settled != ShellExtensionState::newerShell);
    // Nothing is enabled until the shell has been asked to.
    QCOMPARE(enabledExtensions(), QStringLiteral("['other@example.org']"));
}

int main(int argc, char **argv)
{
    // Before GLib picks its settings backend: the session's private keyfile, never dconf.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    // Qt's D-Bus connections and event processing need an application object, so it is created
    // before the test object and outlives it.
    QCoreApplication app(argc, argv);
    TestGnomeShellSetup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gnomeshellsetup.moc"
