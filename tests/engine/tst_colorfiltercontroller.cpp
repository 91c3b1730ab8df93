// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuildConfig.h"
#include "engine/ColorFilterController.h"
#include "engine/SystemColorFilter.h"
#include "model/AppSettings.h"
#include "support/FakeDisplayFilter.h"
#include "support/FakeFrontmostHostSource.h"
#include "support/FakeWorkspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Most tests put this id in the application list and leave the next one out, so moving the front
// between the two flips the decision.
const QString listedApp = QStringLiteral("org.gnome.TextEditor");
const QString otherApp = QStringLiteral("org.gnome.Calculator");
// Used twice: as the key inside a settings file, and as the last part of the name of the flag's
// own file.
const QString flagKey = QStringLiteral("colorFilterMayBeOn");

// One program's worth of objects over a settings file in a temporary directory; a second
// Launch on the same file is the next start of the program.
struct Launch {
    // The factory captures this and reads state only when it is called, so a Launch must stay at
    // one address; launch() therefore hands it out in a unique_ptr. The fake's state is shared
    // with the test, so what the filter did can still be read after the Launch is gone.
    explicit Launch(const QString &iniPath, std::shared_ptr<FakeDisplayFilterState> filterState)
        : state(std::move(filterState)), settings(std::make_unique<DefaultsStore>(iniPath)),
          filter([this] { return std::make_unique<FakeDisplayFilter>(state); })
    {}

    // Separate from the constructor so that a test can first set the settings, the front
    // application and the host answers that the controller finds when it starts.
    ColorFilterController &start()
    {
        controller = std::make_unique<ColorFilterController>(settings, browsers, workspace, filter);
        return *controller;
    }

    std::shared_ptr<FakeDisplayFilterState> state;
    AppSettings settings;
    FakeFrontmostHostSource browsers;
    FakeWorkspace workspace;
    SystemColorFilter filter;
    // Declared last, so it is destroyed first, while the settings, browsers, workspace and filter
    // handed to it still exist.
    std::unique_ptr<ColorFilterController> controller;
};

// Lets the queued change deliveries run.
void settle()
{
    // The second pass picks up what handlers of the first may have queued. Neither pass waits, so
    // a timer that is not yet due stays pending; that is how the tests can still see the flag
    // raised just after a switch off.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The flag's file shares the folder and the base name up to the last dot: /tmp/t/a.ini gives
// /tmp/t/a.colorFilterMayBeOn.
QString flagPath(const QString &iniPath)
{
    const QFileInfo ini(iniPath);
    return ini.absolutePath() + u'/' + ini.completeBaseName() + u'.' + flagKey;
}

// The crash flag as the next launch reads it, in its file beside the settings.
QString flagOnDisk(const QString &iniPath)
{
    // A file that is absent or cannot be opened gives an empty string, which differs from both
    // "true" and "false". Trimming makes "true \n" read as "true".
    QFile file(flagPath(iniPath));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().trimmed()) : QString();
}

// Counts the writes into one file of a folder, from the moment it is made.
class FileWrites {
public:
    // The descriptor is non-blocking, so that count() can read until nothing is left and then
    // return instead of waiting for the next write.
    explicit FileWrites(const QString &path)
        : m_name(QFile::encodeName(QFileInfo(path).fileName())),
          m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The watch is on the folder because the file need not exist yet. IN_MODIFY reports
        // changes of content; a finished file renamed into place would not be counted.
        inotify_add_watch(m_inotify, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          IN_MODIFY);
    }
    ~FileWrites() { ::close(m_inotify); }
    // A copy would close the same descriptor a second time.
    FileWrites(const FileWrites &) = delete;
    FileWrites &operator=(const FileWrites &) = delete;

    // Gives the running total since construction, not the number since the last call. The kernel
    // merges identical events that wait unread one after another, so writes that are to be told
    // apart need a call between them.
    int count()
    {
        // The bytes are read in place as inotify_event, hence the alignment. The buffer must hold
        // at least one event with the longest file name, or read() fails.
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = ::read(m_inotify, buffer, sizeof buffer)) > 0) {
            // One read can return several events of different lengths, so the position moves on by
            // each event's own size.
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // An event about the folder itself carries no name and has len 0. For the others
                // the name ends at its first zero byte, so the padding after it does not disturb
                // the comparison.
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                // len covers the name with its padding: a 16-byte header with len 32 puts the next
                // event 48 bytes further on.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    QByteArray m_name;
    int m_inotify;
    int m_count = 0;
};

} // namespace

// Each test prepares a Launch, starts its controller, changes the fakes or settings and lets the
// deliveries run, then checks the calls the fake filter recorded and the flag on disk. init()
// gives every test and data row its own settings path and filter state.
class TestColorFilterController : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_iniPath;
    // Stands for the screen's filter itself: it outlives a Launch, so a second one finds the
    // filter as the first left it.
    std::shared_ptr<FakeDisplayFilterState> m_state;

    // The controller is not started yet. With onboarded false the setting is left untouched rather
    // than written as false.
    std::unique_ptr<Launch> launch(bool onboarded = true)
    {
        auto result = std::make_unique<Launch>(m_iniPath, m_state);
        if (onboarded)
            result->settings.setHasCompletedOnboarding(true);
        return result;
    }

    // Prepares what an earlier run left behind, in either of the two places the flag can be. The
    // text for true has a space and a line end after the word, so the launch test also needs the
    // controller to accept those.
    void writeFlag(bool value, bool inSettingsFile)
    {
        if (inSettingsFile) {
            // The temporary QSettings writes its file when it is destroyed at the end of this
            // statement, so the value is on disk before a Launch opens the settings.
            QSettings(m_iniPath, QSettings::IniFormat).setValue(flagKey, value);
            return;
        }
        QFile file(flagPath(m_iniPath));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(value ? "true \n" : "false\n");
    }

private Q_SLOTS:
    void init()
    {
        // The row's tag follows the extension: row "listed app" of decision gives
        // decision.inilisted-app. Since flagPath() cuts at the last dot, all rows of one test
        // share the flag file decision.colorFilterMayBeOn.
        m_iniPath = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()) +
                                   QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));
        QFile::remove(m_iniPath);
        // Needed between data rows, which share this file: a flag left at true would make the next
        // row's controller begin with a switch off.
        QFile::remove(flagPath(m_iniPath));
        m_state = std::make_shared<FakeDisplayFilterState>();
    }

    void decision_data()
    {
        // The columns are the inputs of one decision, except for the last, which is the expected
        // colour and also fixes the expected number of switches.
        QTest::addColumn<bool>("exceptIn");
        QTest::addColumn<bool>("onboarded");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("resolving");
        QTest::addColumn<QString>("front");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("hosts");
        QTest::addColumn<bool>("gray");

        const QStringList site{QStringLiteral("example.com")};
        const QString none;
        QTest::newRow("listed app")
            << false << true << true << false << listedApp << none << QStringList() << true;
        QTest::newRow("unlisted app")
            << false << true << true << false << otherApp << none << QStringList() << false;
        QTest::newRow("subdomain of listed site")
            << false << true << true << false << otherApp << QStringLiteral("docs.example.com")
            << site << true;
        QTest::newRow("www host of listed site")
            << false << true << true << false << otherApp << QStringLiteral("www.example.com")
            << site << true;
        // The text does end in "example.com", but the part before it does not end in a dot, so it
        // is another domain and not a subdomain.
        QTest::newRow("host ends with listed letters only")
            << false << true << true << false << otherApp << QStringLiteral("notexample.com")
            << site << false;
        // With nothing excepted, everything is gray. The "onboarding unfinished" and "resolving"
        // rows below change one input of this row each, so only that input can be what keeps the
        // colour.
        QTest::newRow("except in, empty lists")
            << true << true << true << false << otherApp << none << QStringList() << true;
        QTest::newRow("except in, listed app")
            << true << true << true << false << listedApp << none << QStringList() << false;
        QTest::newRow("except in, listed site") << true << true << true << false << otherApp
                                                << QStringLiteral("example.com") << site << false;
        QTest::newRow("onboarding unfinished")
            << true << false << true << false << otherApp << none << QStringList() << false;
        // The same as the first row but for the main switch, which wins over a listed application.
        QTest::newRow("switched off")
            << false << true << false << false << listedApp << none << QStringList() << false;
        QTest::newRow("resolving holds the decision")
            << true << true << true << true << otherApp << none << QStringList() << false;
    }

    void decision()
    {
        QFETCH(bool, exceptIn);
        QFETCH(bool, onboarded);
        QFETCH(bool, enabled);
        QFETCH(bool, resolving);
        QFETCH(QString, front);
        QFETCH(QString, host);
        QFETCH(QStringList, hosts);
        QFETCH(bool, gray);

        // Everything is set before start(), so the controller decides from the complete row and
        // not from steps on the way to it.
        auto app = launch(onboarded);
        app->settings.setMode(exceptIn ? FilterMode::filterExceptIn : FilterMode::filterOnlyIn);
        app->settings.setIsEnabled(enabled);
        app->settings.setAppBundleIds({listedApp});
        app->settings.setWebsiteHosts(hosts);
        app->workspace.front = RunningApplication{front, 1};
        app->browsers.resolveOnChange = resolving;
        if (!host.isEmpty())
            app->browsers.hostOnChange = host;
        app->start();
        settle();

        QCOMPARE(m_state->enabled, gray);
        // A decision for colour at launch makes no switch at all, since without a raised flag the
        // filter counts as off already.
        QCOMPARE(m_state->setCount(), gray ? 1 : 0);
    }

    void sameInputsSwitchOnlyOnce()
    {
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{listedApp, 1};
        app->start();
        settle();
        // Neither a direct evaluation nor the mode setting below changes the wish for gray, so
        // neither may reach the filter.
        app->controller->evaluate();
        app->settings.setMode(FilterMode::filterOnlyIn);
        settle();
        // calls holds reads as well as switches, so the whole list shows one switch, followed by
        // one read of the filter.
        QCOMPARE(m_state->calls, (QStringList{QStringLiteral("set on"), QStringLiteral("get")}));
    }

    void listEditsTakeEffectAtOnce()
    {
        auto app = launch();
        app->workspace.front = RunningApplication{listedApp, 1};
        // The host is known from the start but not listed, so removing the application gives
        // colour, and adding the site then gives gray again with no change of the front.
        app->browsers.hostOnChange = QStringLiteral("www.example.com");
        app->start();
        app->settings.addAppBundleId(listedApp);
        settle();
        QVERIFY(m_state->enabled);
        app->settings.removeAppBundleId(listedApp);
        settle();
        QVERIFY(!m_state->enabled);
        app->settings.addWebsiteHost(QStringLiteral("example.com"));
        settle();
        QVERIFY(m_state->enabled);
    }

    void switchingOffWhileGrayTurnsColourOnce()
    {
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{listedApp, 1};
        app->start();
        settle();
        QVERIFY(m_state->enabled);

        app->settings.setIsEnabled(false);
        settle();
        QVERIFY(!m_state->enabled);
        // In this mode the application activated next would be gray, so it is the main switch
        // alone that holds the colour. The two switches counted are the first on and the one off.
        app->settings.setMode(FilterMode::filterExceptIn);
        app->workspace.activate(otherApp);
        settle();
        QCOMPARE(m_state->setCount(), 2);
    }

    void failedSwitchIsRetriedOnTheNextChangeOnly()
    {
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{listedApp, 1};
        // The filter takes the call but stays as it was, as a desktop that drops the setting
        // would.
        m_state->ignoresWrites = true;
        auto &controller = app->start();
        settle();
        QVERIFY(controller.lastRunFailed());
        // The flag stays raised after a failed switch, so the next launch would still turn the
        // filter off.
        QCOMPARE(flagOnDisk(m_iniPath), QStringLiteral("true"));
        QCOMPARE(m_state->setCount(), 1);
        // With no applied state recorded, the next evaluation cannot take the wish as already met,
        // and so it tries again.
        QVERIFY(!controller.runQueue().applied.has_value());

        m_state->ignoresWrites = false;
        app->settings.setWebsiteHosts({}); // any change, wish still gray
        settle();
        QCOMPARE(m_state->setCount(), 2);
        QVERIFY(m_state->enabled);
        QVERIFY(!controller.lastRunFailed());
    }

    void resolvingHoldsUntilTheHostIsKnown()
    {
        auto app = launch();
        app->settings.setWebsiteHosts({QStringLiteral("example.com")});
        app->workspace.front = RunningApplication{QStringLiteral("chromium"), 1};
        app->browsers.resolveOnChange = true;
        app->start();
        // Forces one more decision while the host is still unknown; it has to be held like the
        // first.
        app->settings.setMode(FilterMode::filterOnlyIn);
        settle();
        QCOMPARE(m_state->setCount(), 0);

        app->browsers.publish(false, QStringLiteral("example.com"));
        settle();
        QCOMPARE(m_state->calls, (QStringList{QStringLiteral("set on"), QStringLiteral("get")}));
    }

    // The flag is on disk before every switch on. It stays raised for a while after a switch
    // off, so that switching back on at once writes nothing before the filter; then it is
    // lowered, and the next switch on raises it again first.
    void crashFlagIsOnDiskBeforeSwitchingOn()
    {
        // Made before the controller starts, because only writes after the watch exists are
        // counted.
        FileWrites flagWrites(flagPath(m_iniPath));
        QStringList flagAtSet;
        // Runs inside the filter's switch, so it reads the file as a crash at that very moment
        // would leave it.
        m_state->beforeSet = [&](bool on) {
            flagAtSet.append(QStringLiteral("%1 %2").arg(on ? "on" : "off", flagOnDisk(m_iniPath)));
        };
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{listedApp, 1};
        app->start();
        settle();
        app->workspace.activate(otherApp);
        settle();
        app->workspace.activate(listedApp);
        settle();
        app->workspace.activate(otherApp);
        settle();
        QCOMPARE(flagAtSet, (QStringList{"on true", "off true", "on true", "off true"}));
        // Four switches, but one write: the flag stayed raised through both switches off.
        QCOMPARE(flagWrites.count(), 1);

        // Waits for the delayed lowering, with three times its length as the limit for a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(flagOnDisk(m_iniPath), QStringLiteral("false"),
                                  3 * ColorFilterController::crashFlagLinger.count());
        QCOMPARE(flagWrites.count(), 2);
        app->workspace.activate(listedApp);
        settle();
        QCOMPARE(flagAtSet.last(), QStringLiteral("on true"));
        QCOMPARE(flagWrites.count(), 3);
    }

    // Quitting while the flag is still raised after a switch off lowers it before the end.
    void quitSoonAfterSwitchingOffLowersTheFlag()
    {
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{listedApp, 1};
        auto &controller = app->start();
        settle();
        app->workspace.activate(otherApp);
        settle();
        QCOMPARE(flagOnDisk(m_iniPath), QStringLiteral("true"));
        // Clears the record of the two earlier switches, so that the check at the end covers
        // quitStep() alone: it lowers the flag and leaves a filter known to be off untouched.
        m_state->calls.clear();
        controller.quitStep();
        QCOMPARE(flagOnDisk(m_iniPath), QStringLiteral("false"));
        QVERIFY(m_state->calls.isEmpty());
    }

    // The flag cannot be written (here a folder stands where its file goes): a crash while
    // gray would leave the screen gray for good, so nothing switches on, the failure says
    // what could not be saved, and the next change tries again.
    void unsavableCrashFlagKeepsColourUntilItCanBeSaved()
    {
        // A folder in the way makes the write fail even for root, whom file permissions would not
        // stop.
        QVERIFY(QDir().mkdir(flagPath(m_iniPath)));
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{listedApp, 1};
        auto &controller = app->start();
        settle();
        // Not even a read of the filter: the flag is saved first, and its failure ends the run
        // there.
        QVERIFY(m_state->calls.isEmpty());
        QVERIFY(controller.lastRunFailed());
        QVERIFY(controller.unsavedSettings());
        QCOMPARE(controller.unsavedSettings()->path, flagPath(m_iniPath));
        QVERIFY(!controller.unsavedSettings()->reason.isEmpty());

        app->settings.setWebsiteHosts({});
        settle();
        QVERIFY(m_state->calls.isEmpty());

        QVERIFY(QDir().rmdir(flagPath(m_iniPath)));
        // Setting the same empty list again is enough to start another attempt.
        app->settings.setWebsiteHosts({});
        settle();
        QVERIFY(m_state->enabled);
        QVERIFY(!controller.lastRunFailed());
        QVERIFY(!controller.unsavedSettings());
        QCOMPARE(flagOnDisk(m_iniPath), QStringLiteral("true"));
    }

    // flagAfter is what the flag's own file holds in the end. It is empty in the last row, where a
    // failed switch off leaves the flag in the settings file and no separate file appears.
    void launchAfterCrashWithGateClosedSwitchesOff_data()
    {
        QTest::addColumn<bool>("inSettingsFile");
        QTest::addColumn<bool>("switchOffWorks");
        QTest::addColumn<QString>("flagAfter");
        QTest::newRow("switch off succeeds") << false << true << QStringLiteral("false");
        QTest::newRow("switch off fails") << false << false << QStringLiteral("true");
        // A settings file of an earlier version, which kept the flag among the settings.
        QTest::newRow("flag in the settings file, switch off succeeds")
            << true << true << QStringLiteral("false");
        QTest::newRow("flag in the settings file, switch off fails") << true << false << QString();
    }

    void launchAfterCrashWithGateClosedSwitchesOff()
    {
        QFETCH(bool, inSettingsFile);
        QFETCH(bool, switchOffWorks);
        QFETCH(QString, flagAfter);
        writeFlag(true, inSettingsFile);
        m_state->enabled = true;
        m_state->ignoresWrites = !switchOffWorks;
        // With onboarding unfinished nothing can ask for gray, so the switch off comes from the
        // flag alone.
        auto app = launch(false);
        app->start();
        // Checked without settle(): the recovery happens within start() itself.
        QCOMPARE(m_state->calls, (QStringList{QStringLiteral("set off"), QStringLiteral("get")}));
        QTRY_COMPARE(flagOnDisk(m_iniPath), flagAfter);
        // A flag the switch off cleared is gone from the settings file too, so that the next
        // launch starts from colour; one it did not clear is still there for the next launch.
        QCOMPARE(QSettings(m_iniPath, QSettings::IniFormat).contains(flagKey),
                 inSettingsFile && !switchOffWorks);
    }

    void cleanLaunchWithNothingListedSwitchesNothing()
    {
        auto app = launch();
        app->workspace.front = RunningApplication{otherApp, 1};
        app->start();
        settle();
        QVERIFY(m_state->calls.isEmpty());
        // The host source hears of the front application even when no switch follows.
        QCOMPARE(app->browsers.told.size(), 1);
    }

    void ownAppAndShortcutsLeaveTheScreenAsItWas_data()
    {
        QTest::addColumn<QString>("ignored");
        QTest::newRow("own window") << QString::fromUtf8(BuildConfig::appId);
        QTest::newRow("shortcuts") << QStringLiteral("com.apple.shortcuts");
    }

    void ownAppAndShortcutsLeaveTheScreenAsItWas()
    {
        QFETCH(QString, ignored);
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{otherApp, 1};
        auto &controller = app->start();
        app->workspace.activate(listedApp);
        settle();
        QVERIFY(m_state->enabled);
        // Remembered because the ignored window must not reach the host source either, which would
        // otherwise drop the host of the application behind it.
        const qsizetype told = app->browsers.told.size();

        app->workspace.activate(ignored);
        settle();
        QVERIFY(m_state->enabled);
        QCOMPARE(m_state->setCount(), 1);
        // The controller goes on naming the last application that counts, although the workspace
        // now has another in front.
        QCOMPARE(controller.currentFrontmostBundleId(), std::optional<QString>(listedApp));
        QCOMPARE(app->browsers.told.size(), told);

        // Shows that ignoring a window only skips that one; the next real application is decided
        // as usual.
        app->workspace.activate(otherApp);
        settle();
        QVERIFY(!m_state->enabled);
    }

    void applicationWithoutIdMatchesNothing()
    {
        auto app = launch();
        app->settings.setMode(FilterMode::filterExceptIn);
        auto &controller = app->start();
        settle();
        QVERIFY(m_state->enabled);
        app->workspace.activate(std::nullopt);
        settle();
        QCOMPARE(controller.currentFrontmostBundleId(), std::nullopt);
        QVERIFY(m_state->enabled);
        // The inner value is an application with an empty id, which is not the same as no
        // application at all. It is still passed on to the host source.
        QCOMPARE(app->browsers.told.last(),
                 (std::optional<RunningApplication>{{std::nullopt, 100}}));
    }

    void quitWhileGrayLeavesColour()
    {
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{listedApp, 1};
        auto &controller = app->start();
        settle();
        QVERIFY(m_state->enabled);
        controller.quitStep();
        QVERIFY(!m_state->enabled);
        QCOMPARE(flagOnDisk(m_iniPath), QStringLiteral("false"));

        // After quitStep() no change of lists, mode or front may switch again; the count stays at
        // the one on and the one off.
        app->settings.setAppBundleIds({otherApp});
        app->settings.setMode(FilterMode::filterExceptIn);
        app->workspace.activate(otherApp);
        settle();
        QCOMPARE(m_state->setCount(), 2);
    }

    void quitWithFilterKnownOffMakesNoCall()
    {
        auto app = launch();
        auto &controller = app->start();
        settle();
        controller.quitStep();
        QVERIFY(m_state->calls.isEmpty());
    }

    // The preview grays the screen even while the first-run flow keeps it in colour, and
    // gives the colour back on its own; an app switch during it changes nothing until then.
    void previewGraysForItsLengthThenGivesColourBack()
    {
        auto app = launch(false);
        app->settings.setAppBundleIds({listedApp});
        auto &controller = app->start();
        settle();
        QCOMPARE(controller.startPreview(), ColorFilterController::PreviewOutcome::shown);
        QVERIFY(controller.isPreviewing());
        QVERIFY(m_state->enabled);
        // A preview raises the crash flag like any other switch on, so a crash during it is
        // recovered too.
        QCOMPARE(flagOnDisk(m_iniPath), QStringLiteral("true"));
        QCOMPARE(controller.startPreview(), ColorFilterController::PreviewOutcome::refused);
        app->workspace.activate(otherApp);
        settle();
        QCOMPARE(m_state->calls, (QStringList{"set on", "get"}));

        QElapsedTimer elapsed;
        elapsed.start();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isPreviewing(), 5000);
        // The clock starts just after the preview did, so it can measure slightly less than the
        // preview's full length.
        QVERIFY(elapsed.elapsed() >= 1900);
        QVERIFY(!m_state->enabled);
        QCOMPARE(m_state->calls, (QStringList{"set on", "get", "set off", "get"}));
        QTRY_COMPARE(flagOnDisk(m_iniPath), QStringLiteral("false"));
    }

    // A preview asked for while a switch is under way (from inside it, as a handler that runs
    // during the switch would) is refused and leaves the queue as it was.
    void previewRefusedWhileASwitchRuns()
    {
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        auto &controller = app->start();
        settle();
        std::optional<ColorFilterController::PreviewOutcome> answered;
        // startPreview() is called from within the running switch. Only the first answer is kept,
        // so later switches do not ask again.
        m_state->beforeSet = [&](bool) {
            if (!answered)
                answered = controller.startPreview();
        };
        app->workspace.activate(listedApp);
        settle();
        QCOMPARE(answered, ColorFilterController::PreviewOutcome::refused);
        QVERIFY(!controller.isPreviewing());
        QCOMPARE(m_state->calls, (QStringList{"set on", "get"}));
        QCOMPARE(controller.runQueue(), (FilterRunQueue{true, std::nullopt, true}));
    }

    // Quitting during the preview leaves colour at once, and its end switches nothing more.
    void quitDuringPreviewLeavesColour()
    {
        auto app = launch();
        auto &controller = app->start();
        settle();
        QCOMPARE(controller.startPreview(), ColorFilterController::PreviewOutcome::shown);
        QVERIFY(m_state->enabled);
        controller.quitStep();
        QVERIFY(!m_state->enabled);
        QCOMPARE(flagOnDisk(m_iniPath), QStringLiteral("false"));
        QCOMPARE(controller.startPreview(), ColorFilterController::PreviewOutcome::refused);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isPreviewing(), 5000);
        // Waiting for the preview's end first gives its timer the chance to switch; the count must
        // still be the preview's on and the quit's off.
        QCOMPARE(m_state->setCount(), 2);
    }

    // A filter that does not turn on ends the preview at once and says so.
    void previewOfAFilterThatFailsEndsAtOnce()
    {
        auto app = launch();
        auto &controller = app->start();
        settle();
        // Set only now, so the failure belongs to the preview and not to the start.
        m_state->ignoresWrites = true;
        QCOMPARE(controller.startPreview(), ColorFilterController::PreviewOutcome::failed);
        QVERIFY(!controller.isPreviewing());
        QVERIFY(!m_state->enabled);
    }

    void failedSwitchOffAtQuitIsRecoveredNextLaunch()
    {
        auto app = launch();
        app->settings.setAppBundleIds({listedApp});
        app->workspace.front = RunningApplication{listedApp, 1};
        app->start();
        settle();
        m_state->ignoresWrites = true;
        app->controller->quitStep();
        QVERIFY(m_state->enabled);
        QCOMPARE(flagOnDisk(m_iniPath), QStringLiteral("true"));
        // Ends the first program completely before the second opens the same settings; the raised
        // flag and the gray filter are what remains.
        app.reset();

        m_state->ignoresWrites = false;
        m_state->calls.clear();
        auto next = launch();
        // With the main switch off nothing asks for gray or for a change, so only the flag from
        // the last run can cause the switch off.
        next->settings.setIsEnabled(false);
        next->start();
        QVERIFY(!m_state->enabled);
        QTRY_COMPARE(flagOnDisk(m_iniPath), QStringLiteral("false"));
    }
};

// Provides a QCoreApplication without any display, which the queued deliveries and timers need.
QTEST_GUILESS_MAIN(TestColorFilterController)
#include "tst_colorfiltercontroller.moc"
