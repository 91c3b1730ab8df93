// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DefaultsStore.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"
#include "platform/linux/frontmost/GnomeShellFocusSource.h"
#include "support/CreatedNow.h"
#include "support/GnomeShellSession.h"
#include "support/PrivateSession.h"
#include "support/ShellExtensionEnsuredNow.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

// Runs Debian's GNOME Shell 43 headless inside the private session of run-in-session.sh,
// with Hushtone's extension installed by the program's own setup and real Wayland clients
// (foot), focus moved by the test driver extension.
namespace {
const QString alphaId = QStringLiteral("org.example.Alpha");
const QString betaId = QStringLiteral("org.example.Beta");
constexpr int reportTimeoutMs = 5000;

using Frontmost = std::optional<RunningApplication>;

Frontmost application(const QString &id, qint64 pid)
{
    return RunningApplication{id, pid};
}

Frontmost lastReport(const QSignalSpy &spy)
{
    return spy.isEmpty() ? Frontmost(RunningApplication{QStringLiteral("<none>"), -1})
                         : spy.constLast().constFirst().value<Frontmost>();
}

// Counts the route's warnings, to tell that a loss is logged once.
QStringList &workspaceWarnings()
{
    static QStringList warnings;
    return warnings;
}

void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && QByteArray(context.category) == "Workspace")
        workspaceWarnings() << text;
    fprintf(stderr, "%s: %s\n", context.category, qPrintable(text));
}
} // namespace

class TestGnomeShellFocus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void setupInstallsTheExtensionForTheNextStart();
    void reportsEachApplicationChangeOnce();
    void nothingFocusedReportsNothingAfterTheGap();
    void shellLeavingAndComingBack();

private:
    bool restartShell();

    std::unique_ptr<GnomeShellSession> m_shell;
    std::unique_ptr<DesktopEntryIndex> m_entries;
    QTemporaryDir m_storeDirectory;
};

void TestGnomeShellFocus::initTestCase()
{
    QVERIFY(insidePrivateSession());
    QVERIFY(addDesktopEntry(alphaId));
    QVERIFY(addDesktopEntry(betaId));
    m_entries = std::make_unique<DesktopEntryIndex>();
    QVERIFY(GnomeShellSession::installDriver());
    QVERIFY(GnomeShellSession::setEnabledExtensions({QStringLiteral("driver@hushtone.test")}));
    m_shell = std::make_unique<GnomeShellSession>();
    QVERIFY2(m_shell->start(), qPrintable(m_shell->shellLog()));
}

void TestGnomeShellFocus::cleanupTestCase()
{
    m_shell.reset();
}

bool TestGnomeShellFocus::restartShell()
{
    m_shell->quit();
    return m_shell->start();
}

void TestGnomeShellFocus::setupInstallsTheExtensionForTheNextStart()
{
    QVERIFY(!createdNow<GnomeShellFocusSource>(*m_entries));

    DefaultsStore store(m_storeDirectory.filePath(QStringLiteral("hushtone.ini")));
    int questions = 0;
    const auto consent = [&questions](bool reloginNeeded) {
        ++questions;
        return reloginNeeded;
    };
    ShellExtensionTarget wayland;
    wayland.extensionsFolder = userShellExtensionsFolder();
    wayland.session = DisplaySession::wayland;
    QCOMPARE(shellExtensionEnsuredNow(store, consent, wayland), ShellExtensionState::afterRelogin);
    QCOMPARE(questions, 1);
    const QString installed = wayland.extensionsFolder + QStringLiteral("/focus@hushtone.app");
    QCOMPARE(QFileInfo(installed + QStringLiteral("/extension.js")).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QCOMPARE(
        gsettingsValue(QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions")),
        QStringLiteral("['driver@hushtone.test', 'focus@hushtone.app']"));

    QVERIFY2(restartShell(), qPrintable(m_shell->shellLog()));
    // From 45 on the shell may still be loading the module when its driver already answers.
    QTRY_COMPARE_WITH_TIMEOUT(shellExtensionEnsuredNow(store, consent, wayland),
                              ShellExtensionState::running, 10000);
    QCOMPARE(questions, 1);
    // A shell that has just started may answer its first call later than the program waits
    // for it; with the extension running the source is there all the same.
    QVERIFY2(createdNow<GnomeShellFocusSource>(*m_entries, GnomeShellFocusSource::LateAnswer::wait),
             qPrintable(m_shell->shellLog()));
}

void TestGnomeShellFocus::reportsEachApplicationChangeOnce()
{
    const std::optional<qint64> alpha = m_shell->openWindow(alphaId, QStringLiteral("alpha"));
    QVERIFY2(alpha, qPrintable(m_shell->shellLog()));
    const std::optional<qint64> beta = m_shell->openWindow(betaId, QStringLiteral("beta"));
    QVERIFY(beta);

    std::unique_ptr<GnomeShellFocusSource> source = createdNow<GnomeShellFocusSource>(*m_entries);
    QVERIFY(source);
    QCOMPARE(source->frontmostApplication(), application(betaId, *beta));
    QSignalSpy changes(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);

    QVERIFY(m_shell->activate(QStringLiteral("alpha")));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, reportTimeoutMs);
    QCOMPARE(lastReport(changes), application(alphaId, *alpha));

    // Asking again for the window in front changes nothing; the next real change is the
    // only report that follows.
    QVERIFY(m_shell->activate(QStringLiteral("alpha")));
    QVERIFY(m_shell->activate(QStringLiteral("beta")));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, reportTimeoutMs);
    QCOMPARE(lastReport(changes), application(betaId, *beta));
    QCOMPARE(source->frontmostApplication(), application(betaId, *beta));
}

void TestGnomeShellFocus::nothingFocusedReportsNothingAfterTheGap()
{
    std::unique_ptr<GnomeShellFocusSource> source = createdNow<GnomeShellFocusSource>(*m_entries);
    QVERIFY(source);
    QVERIFY(source->frontmostApplication());
    QSignalSpy changes(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);

    QVERIFY(m_shell->unsetFocus());
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, reportTimeoutMs);
    QCOMPARE(lastReport(changes), Frontmost());

    QVERIFY(m_shell->activate(QStringLiteral("alpha")));
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, reportTimeoutMs);
    QCOMPARE(lastReport(changes).value_or(RunningApplication{}).bundleId, alphaId);
}

void TestGnomeShellFocus::shellLeavingAndComingBack()
{
    std::unique_ptr<GnomeShellFocusSource> source = createdNow<GnomeShellFocusSource>(*m_entries);
    QVERIFY(source);
    QSignalSpy changes(source.get(), &FrontmostApplicationSource::frontmostApplicationChanged);
    workspaceWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);

    m_shell->kill();
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, reportTimeoutMs);
    QCOMPARE(lastReport(changes), Frontmost());

    // The shell's clients went down with it; a new one in front after the restart is
    // reported without being asked for.
    QVERIFY2(m_shell->start(), qPrintable(m_shell->shellLog()));
    const std::optional<qint64> beta = m_shell->openWindow(betaId, QStringLiteral("beta again"));
    QVERIFY(beta);
    QTRY_COMPARE_WITH_TIMEOUT(lastReport(changes), application(betaId, *beta), reportTimeoutMs);
    qInstallMessageHandler(previous);
    QCOMPARE(workspaceWarnings().size(), 1);
    QVERIFY(workspaceWarnings().constFirst().contains(QStringLiteral("left the session bus")));
}

int main(int argc, char **argv)
{
    // Before GLib picks its settings backend: the session's private keyfile, which the
    // shell started from here shares.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    QCoreApplication app(argc, argv);
    TestGnomeShellFocus test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gnomeshellfocus.moc"
