// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's choice of frontmost route: the program's GNOME Shell extension wherever it
// answers, the compositor's foreign-toplevel list in a Wayland session that offers it, the
// X server in an X11 session, and nothing where none of them is there, each choice logged
// with the routes that are missing.
#include "DesktopEntryFixture.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/LinuxWorkspace.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"
#include "platform/linux/frontmost/FrontmostRoute.h"
#include "platform/linux/frontmost/GnomeShellFocusSource.h"
#include "platform/linux/frontmost/WlrForeignToplevelSource.h"
#include "platform/linux/frontmost/X11ActiveWindowTracker.h"
#include "support/HeadlessSway.h"
#include "support/PrivateSession.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

Q_DECLARE_METATYPE(DisplaySession)

namespace {

// A message handler is a plain function without an object, so the lines are kept in a static that
// both it and the tests can reach.
QStringList &workspaceLines()
{
    static QStringList lines;
    return lines;
}

void recordWorkspaceLines(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    // Keeps the lines of this one logging category and drops all others while the handler is
    // installed.
    if (qstrcmp(context.category, "Workspace") == 0)
        workspaceLines().append(text);
}

// Answers like the program's GNOME Shell extension, from a connection that owns
// org.gnome.Shell on the private bus.
class StandInExtension : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.hushtone.Hushtone.FocusedApplication")

public:
    explicit StandInExtension(QObject *parent) : QDBusAbstractAdaptor(parent) {}

public Q_SLOTS:
    // NOLINTBEGIN(readability-identifier-naming): the bus's own member names
    QString GetFocusedApplication(uint &pid)
    {
        // Qt D-Bus sends a non-const reference parameter as a further output value, so the reply
        // holds the string first and then the pid.
        pid = 4242;
        return QStringLiteral("org.example.Editor.desktop");
    }
    // NOLINTEND(readability-identifier-naming)
};

// Names the source's class for comparisons and failure messages; a null pointer gives "none".
QString sourceKind(const FrontmostApplicationSource *source)
{
    return source ? QString::fromLatin1(source->metaObject()->className()) : QStringLiteral("none");
}

} // namespace

class TestFrontmostRoute : public QObject {
    Q_OBJECT

    DesktopEntryFixture m_fixture;
    HeadlessSway m_sway;
    // The stand-in answers on a thread of its own, as another program would.
    QThread m_extensionThread;
    // Has no parent, as an object with one can't be moved to another thread. The thread's finished
    // signal deletes it.
    QObject *m_extensionObject = nullptr;

    // What the sources read while they run.
    std::unique_ptr<DesktopEntryIndex> m_entries;

    std::unique_ptr<FrontmostApplicationSource> choose(DisplaySession session)
    {
        // The returned source goes on reading these entries, so they live in the fixture rather
        // than in this call. A source from an earlier call has to be gone by now, because its
        // entries are destroyed here.
        m_entries = std::make_unique<DesktopEntryIndex>();
        workspaceLines().clear();
        QObject context;
        std::optional<FrontmostRoute> chosen;
        chooseFrontmostRoute(*m_entries, session, &context,
                             [&chosen](FrontmostRoute route) { chosen = std::move(route); });
        // A timeout gives null, as does a choice without a source. A test that expects no route
        // therefore checks the log too.
        if (!processEventsUntil([&chosen] { return chosen.has_value(); }, 15000))
            return nullptr;
        return std::move(chosen->source);
    }

    bool startStandInShell()
    {
        // A connection of its own, so that the shell is a different peer on the bus from the code
        // under test.
        QDBusConnection shell = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                              QStringLiteral("stand-in-shell"));
        m_extensionObject = new QObject;
        // The adaptor is a child of the object, so it has to exist before the move to go to the
        // thread with it.
        new StandInExtension(m_extensionObject);
        m_extensionObject->moveToThread(&m_extensionThread);
        connect(&m_extensionThread, &QThread::finished, m_extensionObject, &QObject::deleteLater);
        m_extensionThread.start();
        // The object is registered before the name is taken: whoever sees org.gnome.Shell appear
        // can call the extension at once.
        return shell.registerObject(QString::fromLatin1(GnomeShellFocusSource::objectPath),
                                    m_extensionObject) &&
               ownBusName(shell, QString::fromLatin1(GnomeShellFocusSource::shellService));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture.addEntry(QStringLiteral("org.example.Editor"), {QStringLiteral("Exec=true")});
        qInstallMessageHandler(recordWorkspaceLines);
        QString error;
        QVERIFY2(m_sway.start(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        m_extensionThread.quit();
        // A QThread must not be destroyed while it runs, so the end of its event loop is awaited.
        // If the thread was not started, this returns at once.
        m_extensionThread.wait();
    }

    void x11SessionUsesTheXServer()
    {
        // The headless compositor is already running; without the variable it is not found.
        qunsetenv("WAYLAND_DISPLAY");
        const auto source = choose(DisplaySession::x11);
        QVERIFY(qobject_cast<X11ActiveWindowTracker *>(source.get()));
        QVERIFY(workspaceLines().contains(
            QStringLiteral("The frontmost application is followed through the X server's "
                           "active window")));
        QVERIFY(workspaceLines().join('\n').contains(QStringLiteral("KWin is not running")));
    }

    void waylandSessionUsesTheCompositorsList()
    {
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(m_sway.displaySocket()));
        const auto source = choose(DisplaySession::wayland);
        QVERIFY2(qobject_cast<WlrForeignToplevelSource *>(source.get()),
                 qPrintable(sourceKind(source.get())));
    }

    void waylandSessionWithoutAnyRouteHasNone()
    {
        qunsetenv("WAYLAND_DISPLAY");
        const auto source = choose(DisplaySession::wayland);
        QCOMPARE(sourceKind(source.get()), QStringLiteral("none"));
        // The log line shows that a choice was made and found nothing, which the null source alone
        // would not tell from a timeout.
        QVERIFY(workspaceLines().join('\n').contains(
            QStringLiteral("the compositor's foreign-toplevel list (not offered)")));
    }

    // Without a route the workspace says so, and on GNOME what it takes: the extension, which
    // after being added runs only from the next login.
    void workspaceWithoutARouteSaysWhatItTakes()
    {
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", "wayland");
        {
            const LinuxWorkspace elsewhere;
            // The route is looked for asynchronously, so the state is polled. No one owns the
            // shell's name yet, so there is no extension to ask for.
            QTRY_COMPARE(elsewhere.frontmostFollowing(), FrontmostFollowing::unsupported);
        }
        QDBusConnection shell =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("no-ext"));
        // Owns the shell's name but exports no object, which looks like GNOME without the
        // extension.
        QVERIFY(shell.registerService(QStringLiteral("org.gnome.Shell")));
        {
            // The extension's setup may end while the shell is still asked for the route; it
            // is the later word all the same.
            LinuxWorkspace early(LinuxWorkspace::FrontmostStart::onRequest);
            early.startFollowingFrontmost();
            // No event loop runs between these two calls, so the setup result is in before the
            // shell's answer. Facts about the route appear once that answer has come, and it must
            // not turn the state back to needsShellExtension.
            early.shellExtensionSetUp(ShellExtensionState::afterRelogin);
            QTRY_COMPARE(early.frontmostRouteFacts().isEmpty(), false);
            QCOMPARE(early.frontmostFollowing(), FrontmostFollowing::afterRelogin);
        }
        {
            LinuxWorkspace gnome;
            QTRY_COMPARE(gnome.frontmostFollowing(), FrontmostFollowing::needsShellExtension);
            // The spy starts after the first state has settled, so it counts just the change made
            // by the setup.
            QSignalSpy changed(&gnome, &Workspace::frontmostFollowingChanged);
            gnome.shellExtensionSetUp(ShellExtensionState::afterRelogin);
            QCOMPARE(gnome.frontmostFollowing(), FrontmostFollowing::afterRelogin);
            QCOMPARE(changed.size(), 1);
            gnome.shellExtensionSetUp(ShellExtensionState::declined);
            QCOMPARE(gnome.frontmostFollowing(), FrontmostFollowing::needsShellExtension);
        }
        // Gives up org.gnome.Shell, which startStandInShell needs to own later.
        QDBusConnection::disconnectFromBus(QStringLiteral("no-ext"));
        qputenv("XDG_SESSION_TYPE", "x11");
    }

    void theShellExtensionComesFirstInEverySession_data()
    {
        QTest::addColumn<DisplaySession>("session");
        QTest::newRow("X11") << DisplaySession::x11;
        QTest::newRow("Wayland") << DisplaySession::wayland;
    }
    void theShellExtensionComesFirstInEverySession()
    {
        QFETCH(DisplaySession, session);
        if (!QDBusConnection(QStringLiteral("stand-in-shell")).isConnected())
            QVERIFY(startStandInShell());
        // The compositor's list is on offer as well, so the extension has to win over another
        // working route, not merely be the last one left.
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(m_sway.displaySocket()));
        const auto source = choose(session);
        QVERIFY2(qobject_cast<GnomeShellFocusSource *>(source.get()),
                 qPrintable(sourceKind(source.get())));
        const std::optional<RunningApplication> front = source->frontmostApplication();
        QVERIFY(front);
        QCOMPARE(front->bundleId, std::optional(QStringLiteral("org.example.Editor")));
        QCOMPARE(front->pid, 4242);
    }
};

QTEST_GUILESS_MAIN(TestFrontmostRoute)
#include "tst_frontmostroute.moc"
