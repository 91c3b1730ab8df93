// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuildConfig.h"
#include "DesktopEntryFixture.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/LinuxWorkspace.h"

#include <memory>
#include <QTest>

namespace {

// Runs the workspace's lookup, reading, launching and opening of desktop entries against real
// files, and checks the results through returned values or through marker files that the started
// commands write. initTestCase writes the shared entries and only then creates the workspace,
// which the tests go on using together. Tests that need a special entry add it themselves, under
// an id of their own. Work that ends in another process or on the event loop is awaited with a
// timeout, while plain lookups have to be right at once.
const QString fallbackIcon = QStringLiteral("application-x-executable");

// A file that can't be opened reads as empty, so a caller can poll for a marker that does not
// exist yet. Trimming drops the newline that echo and printenv add.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Creates the parent directories first and replaces earlier contents. The file is closed on
// return, so whoever reads it next sees all of it.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// What the launch completion saw.
struct Completion {
    // A count rather than a flag, so that a completion arriving before it is due shows up as well.
    int calls = 0;
    // Empty after a successful launch, otherwise the message of the failure.
    std::optional<QString> error;
};

} // namespace

// The workspace's desktop-entry services through GIO, over entries in private XDG
// directories.
class TestDesktopEntries : public QObject {
    Q_OBJECT

    DesktopEntryFixture m_fixture;
    // Declared after the fixture, so it is destroyed before it, and created late, in initTestCase,
    // once the entries are on disk.
    std::unique_ptr<LinuxWorkspace> m_workspace;

    void launch(const QString &location, Completion &completion)
    {
        // The callback writes into the caller's Completion by reference; launch therefore waits
        // for the call before it returns.
        m_workspace->launchInBackground(location, [&completion](std::optional<QString> error) {
            ++completion.calls;
            completion.error = error;
        });
        // The completion comes later, on the event loop, as the callers expect.
        QCOMPARE(completion.calls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(completion.calls, 1, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The same id goes into the user's directory here and, with the last argument true, into
        // the system's below. The different names show which copy was read.
        m_fixture.addEntry(QStringLiteral("org.example.Editor"),
                           {QStringLiteral("Name=Example Editor"), QStringLiteral("Exec=true"),
                            QStringLiteral("Icon=accessories-text-editor")});
        m_fixture.addEntry(QStringLiteral("org.example.Editor"),
                           {QStringLiteral("Name=Stale System Copy"), QStringLiteral("Exec=true")},
                           true);
        // The two keys differ in meaning: Hidden=true makes an entry count as deleted, while
        // NoDisplay=true just keeps it out of menus. The first must not be found, the second must.
        m_fixture.addEntry(QStringLiteral("org.example.Hidden"),
                           {QStringLiteral("Exec=true"), QStringLiteral("Hidden=true")});
        m_fixture.addEntry(QStringLiteral("org.example.Quiet"),
                           {QStringLiteral("Exec=true"), QStringLiteral("NoDisplay=true")});
        m_fixture.addEntry(QStringLiteral("vendor/org.example.Nested"),
                           {QStringLiteral("Exec=true")});
        // A copy whose program is gone, as a removed package can leave in the user's folder,
        // gives way to the system's.
        m_fixture.addEntry(QStringLiteral("org.example.Reinstalled"),
                           {QStringLiteral("Exec=/nonexistent/hushtone-test-program %U")});
        m_fixture.addEntry(QStringLiteral("org.example.Reinstalled"),
                           {QStringLiteral("Exec=true %U")}, true);
        // TryExec names a program that does not exist, which makes the entry count as not
        // installed although its Exec line would run.
        m_fixture.addEntry(
            QStringLiteral("org.example.Untried"),
            {QStringLiteral("Exec=true"), QStringLiteral("TryExec=hushtone-test-missing-program")});
        // The opening quote is never closed, so the Exec line can't be split into arguments.
        m_fixture.addEntry(QStringLiteral("org.example.Unquoted"), {QStringLiteral("Exec=\"true")});
        writeFile(m_fixture.path(QStringLiteral("home/applications/org.example.Link.desktop")),
                  "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org/\n");
        // The Desktop Entry group is complete but not the first in the file, and such a file is
        // not accepted as an entry.
        writeFile(m_fixture.path(QStringLiteral("home/applications/org.example.Group.desktop")),
                  "[Other Group]\nName=Other\n[Desktop Entry]\nType=Application\nExec=true\n");
        // The Editor entry has no version line, so the version expected for it, 3.2.1, can come
        // only from the first release listed here.
        writeFile(m_fixture.path(QStringLiteral("home/metainfo/org.example.Editor.metainfo.xml")),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<component type=\"desktop-application\">\n"
                  "  <id>org.example.Editor</id>\n"
                  "  <releases>\n"
                  "    <release version=\"3.2.1\" date=\"2024-05-01\"/>\n"
                  "    <release version=\"3.2.0\" date=\"2024-03-01\"/>\n"
                  "  </releases>\n"
                  "</component>\n");
        // Entries written after GIO's first look arrive through its file monitors, a moment
        // later; the link handler is there from the start.
        m_fixture.addEntry(
            QStringLiteral("org.example.LinkHandler"),
            {QStringLiteral("Exec=touch %1").arg(m_fixture.path(QStringLiteral("link-opened"))),
             QStringLiteral("MimeType=x-scheme-handler/hushtone-test;")});
        // The entry above declares that it can handle the scheme; this list makes it the default
        // handler.
        writeFile(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
                      QStringLiteral("/mimeapps.list"),
                  "[Default Applications]\n"
                  "x-scheme-handler/hushtone-test=org.example.LinkHandler.desktop\n");
        m_workspace = std::make_unique<LinuxWorkspace>();
    }

    // An empty expected path stands for "no location". The others are relative to the fixture's
    // root.
    void locatesInstalledApplications_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("user's entry before the system's copy")
            << "org.example.Editor"
            << "home/applications/org.example.Editor.desktop";
        QTest::newRow("entry kept out of menus") << "org.example.Quiet"
                                                 << "home/applications/org.example.Quiet.desktop";
        // A subdirectory becomes part of the id, with a dash in place of the slash:
        // vendor/org.example.Nested.desktop has the id vendor-org.example.Nested.
        QTest::newRow("entry in a vendor directory")
            << "vendor-org.example.Nested"
            << "home/applications/vendor/org.example.Nested.desktop";
        QTest::newRow("hidden entry") << "org.example.Hidden"
                                      << "";
        // The counterpart of the first row: the user's copy wins only as long as its program
        // exists.
        QTest::newRow("user's copy without its program")
            << "org.example.Reinstalled"
            << "system/applications/org.example.Reinstalled.desktop";
        QTest::newRow("TryExec program missing") << "org.example.Untried"
                                                 << "";
        QTest::newRow("Exec line that does not parse") << "org.example.Unquoted"
                                                       << "";
        QTest::newRow("a link, not an application") << "org.example.Link"
                                                    << "";
        QTest::newRow("another group first") << "org.example.Group"
                                             << "";
        QTest::newRow("not installed") << "org.example.Missing"
                                       << "";
        // Appended to the applications directory, this would lead to the Editor's real file, so
        // the lookup has to refuse it as an id rather than fail to find a file.
        QTest::newRow("a path, not an id") << "../applications/org.example.Editor"
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void locatesInstalledApplications()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        const std::optional<QString> location = m_workspace->applicationLocation(id);
        QCOMPARE(location.value_or(QString()),
                 expected.isEmpty() ? QString() : m_fixture.path(expected));
    }

    // An application installed while the program runs is found by the next lookup.
    void locatesApplicationsInstalledLater()
    {
        const QString id = QStringLiteral("org.example.Later");
        // The lookup before the installation matters: its negative answer must not be remembered.
        // The second lookup follows without any wait, so it can't depend on a file monitor's
        // notice.
        QCOMPARE(m_workspace->applicationLocation(id), std::nullopt);
        const QString installed = m_fixture.addEntry(id, {QStringLiteral("Exec=true")});
        QCOMPARE(m_workspace->applicationLocation(id), installed);
    }

    void readsApplicationEntries()
    {
        const std::optional<ApplicationInfo> editor = m_workspace->readApplication(
            *m_workspace->applicationLocation(QStringLiteral("org.example.Editor")));
        QVERIFY(editor);
        // The id is derived from the path: the applications directory and the suffix are taken
        // off.
        QCOMPARE(editor->bundleId, QStringLiteral("org.example.Editor"));
        QCOMPARE(editor->name, QStringLiteral("Example Editor"));
        QCOMPARE(editor->version, QStringLiteral("3.2.1"));

        const std::optional<ApplicationInfo> nested = m_workspace->readApplication(
            m_fixture.path(QStringLiteral("home/applications/vendor/org.example.Nested.desktop")));
        QVERIFY(nested);
        QCOMPARE(nested->bundleId, QStringLiteral("vendor-org.example.Nested"));
        // With neither a version line nor metainfo, the version stays empty rather than becoming
        // an empty string.
        QCOMPARE(nested->version, std::nullopt);

        // In a desktop entry, Version is the version of the entry format, here 1.5, and must not
        // be taken for the program's. X-AppImage-Version carries that one.
        const QString image =
            m_fixture.addEntry(QStringLiteral("org.example.Image"),
                               {QStringLiteral("Exec=true"), QStringLiteral("Version=1.5"),
                                QStringLiteral("X-AppImage-Version=0.9.4")});
        QCOMPARE(m_workspace->readApplication(image)->version, QStringLiteral("0.9.4"));

        const QString link = m_fixture.path(QStringLiteral("home/link.desktop"));
        writeFile(link, "[Desktop Entry]\nType=Link\nName=A link\nURL=https://example.org/\n");
        QCOMPARE(m_workspace->readApplication(link), std::nullopt);
        // Later tests use this path as a location that is no entry. When one of them runs alone
        // the file does not exist, which has to fail just the same.
        const QString text = m_fixture.path(QStringLiteral("home/notes.txt"));
        writeFile(text, "not an entry\n");
        QCOMPARE(m_workspace->readApplication(text), std::nullopt);
        QCOMPARE(
            m_workspace->readApplication(m_fixture.path(QStringLiteral("home/missing.desktop"))),
            std::nullopt);
    }

    void ownApplication()
    {
        // No entry written in this test describes the program itself, so these values have to come
        // from the build configuration and not from a lookup.
        const ApplicationInfo own = m_workspace->ownApplication();
        QCOMPARE(own.bundleId, QString::fromUtf8(BuildConfig::appId));
        QCOMPARE(own.version, QString::fromUtf8(BuildConfig::version));
        QCOMPARE(own.name, QStringLiteral("Hushtone"));
    }

    void namesTheIcon_data()
    {
        QTest::addColumn<QString>("iconLine");
        QTest::addColumn<QString>("expected");
        const QString iconFile = m_fixture.path(QStringLiteral("home/icons/tool.png"));
        // The three bytes are no image. A name is expected all the same, since it is the file's
        // existence that decides, not its contents.
        writeFile(iconFile, "png");
        QTest::newRow("themed") << "Icon=accessories-text-editor"
                                << "accessories-text-editor";
        // Icon themes look names up without an extension, so utilities-terminal.png has to become
        // utilities-terminal.
        QTest::newRow("themed, written with an extension") << "Icon=utilities-terminal.png"
                                                           << "utilities-terminal";
        QTest::newRow("absolute file") << "Icon=" + iconFile << iconFile;
        // An absolute path is passed on only if the file is there; otherwise the caller gets an
        // icon name that themes usually have.
        QTest::newRow("absolute file that is missing")
            << "Icon=" + m_fixture.path(QStringLiteral("home/icons/gone.png")) << fallbackIcon;
        QTest::newRow("no icon") << "" << fallbackIcon;
    }
    void namesTheIcon()
    {
        QFETCH(QString, iconLine);
        QFETCH(QString, expected);
        QStringList lines{QStringLiteral("Exec=true")};
        // An empty line means that the Icon key is left out altogether, not that it has an empty
        // value.
        if (!iconLine.isEmpty())
            lines.append(iconLine);
        // Each row rewrites the same entry, so iconName has to read the file anew; an answer kept
        // by path would fail from the second row on.
        const QString entry = m_fixture.addEntry(QStringLiteral("org.example.Iconic"), lines);
        QCOMPARE(m_workspace->iconName(entry), expected);
        QCOMPARE(m_workspace->iconName(m_fixture.path(QStringLiteral("home/nothing.desktop"))),
                 fallbackIcon);
    }

    // The application starts without the user's focus: it is handed a startup id whose
    // timestamp says no user action asked for it.
    void launchesInTheBackground()
    {
        const QString marker = m_fixture.path(QStringLiteral("launched"));
        // The program is a shell command that stores the startup id it was given, which makes the
        // launcher's environment visible to the test.
        const QString entry = m_fixture.addEntry(
            QStringLiteral("org.example.Launchable"),
            {QStringLiteral("Exec=sh -c \"printenv DESKTOP_STARTUP_ID > %1\"").arg(marker)});
        Completion completion;
        launch(entry, completion);
        QCOMPARE(completion.error, std::nullopt);
        // The completion reports the start of the program, not its end, so the marker needs a wait
        // of its own. The shell creates the file before printenv fills it, hence the check for
        // contents and not for existence.
        QTRY_VERIFY_WITH_TIMEOUT(!readAll(marker).isEmpty(), 10000);
        QVERIFY2(readAll(marker).endsWith(QLatin1String("_TIME0")), qPrintable(readAll(marker)));
    }

    void reportsFailedLaunches_data()
    {
        QTest::addColumn<bool>("isEntry");
        QTest::newRow("program missing") << true;
        QTest::newRow("not an entry") << false;
    }
    void reportsFailedLaunches()
    {
        QFETCH(bool, isEntry);
        // The first case is a valid entry whose program can't be started, the second a file that
        // can't be read as an entry. Both have to report through the completion, and like a
        // success not before the event loop runs.
        const QString location =
            isEntry ? m_fixture.addEntry(QStringLiteral("org.example.Broken"),
                                         {QStringLiteral("Exec=%1").arg(
                                             m_fixture.path(QStringLiteral("no-such-program")))})
                    : m_fixture.path(QStringLiteral("home/notes.txt"));
        Completion completion;
        launch(location, completion);
        QVERIFY(completion.error);
        QVERIFY(!completion.error->isEmpty());
    }

    // A settings panel's entry carries its panel in the Exec line; opening it runs that line
    // as it stands, as the desktop's menu would.
    void opensApplicationsInFront()
    {
        const QString marker = m_fixture.path(QStringLiteral("opened"));
        // With sh -c, the argument after the command becomes $0. The marker therefore holds
        // "universal-access" only if the argument behind the quoted part reached the shell too.
        // NoDisplay=true must not keep the entry from being opened.
        const QString entry = m_fixture.addEntry(
            QStringLiteral("org.example.Panel"),
            {QStringLiteral("Exec=sh -c \"echo $0 > %1\" universal-access").arg(marker),
             QStringLiteral("NoDisplay=true")});
        QVERIFY(m_workspace->openApplication(entry));
        QTRY_COMPARE_WITH_TIMEOUT(readAll(marker), QStringLiteral("universal-access"), 10000);

        // Failures to open come back directly as false, unlike those of a background launch, which
        // arrive in its completion.
        QVERIFY(!m_workspace->openApplication(m_fixture.path(QStringLiteral("home/notes.txt"))));
        QVERIFY(!m_workspace->openApplication(m_fixture.addEntry(
            QStringLiteral("org.example.Gone"),
            {QStringLiteral("Exec=%1").arg(m_fixture.path(QStringLiteral("no-such-program")))})));
    }

    void opensLinksThroughTheirHandler()
    {
        const QString marker = m_fixture.path(QStringLiteral("link-opened"));
        // The part before the colon selects the handler through x-scheme-handler/hushtone-test.
        // The handler only touches the marker, which stays empty, so the check below is for
        // existence.
        QVERIFY(m_workspace->openLink(QUrl(QStringLiteral("hushtone-test:settings"))));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);

        // A scheme without a handler and an empty URL both have to be refused, not silently
        // accepted.
        QVERIFY(!m_workspace->openLink(QUrl(QStringLiteral("hushtone-unhandled:settings"))));
        QVERIFY(!m_workspace->openLink(QUrl()));
    }

    // Entries installed or removed while the program runs are matched from then on.
    void indexFollowsInstalledEntries()
    {
        DesktopEntryIndex index;
        // Asking once before the entry exists makes the index answer from a state without it, so
        // the match below shows that it noticed the change.
        QCOMPARE(index.idForStartupWmClass(QStringLiteral("late-window")), std::nullopt);
        const QString entry = m_fixture.addEntry(
            QStringLiteral("org.example.Late"),
            {QStringLiteral("Exec=true"), QStringLiteral("StartupWMClass=late-window")});
        // Unlike applicationLocation, the index may lag behind the disk, so both the arrival and
        // the removal are polled for.
        QTRY_COMPARE_WITH_TIMEOUT(index.idForStartupWmClass(QStringLiteral("late-window")),
                                  QStringLiteral("org.example.Late"), 15000);
        QVERIFY(index.contains(QStringLiteral("org.example.Late")));
        QFile::remove(entry);
        QTRY_VERIFY_WITH_TIMEOUT(!index.contains(QStringLiteral("org.example.Late")), 15000);
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "tst_desktopentries.moc"
