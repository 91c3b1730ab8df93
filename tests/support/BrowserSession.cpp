// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BrowserSession.h"

#include <csignal>
#include <functional>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Starts the programs a browser test needs as child processes and steers their windows through
// command-line tools. Every child is recorded in m_processes, which the destructor walks to kill
// what still runs and free the objects. The bus, window manager and page server starters return
// only once their piece answers or a timeout passes, and store the reason for a failure in
// m_lastError. pageUrl needs the port found by startPageServer, and window activation needs the
// window manager. The input helpers keep no state and act on whatever window has the focus.
constexpr int startTimeoutMs = 20000;

// Tests the condition before the deadline, so one that already holds returns without sleeping and
// even a zero timeout gets one attempt. The deadline is only looked at between attempts, so a slow
// condition can overrun it.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = startTimeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Runs a tool to its end, for at most 10 s, and returns its standard output. Without ok, a caller
// can't tell a tool that failed from one that printed nothing.
QString runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(10000);
    // The finished test must be part of this: a program that never started also reports exit code
    // 0.
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Prefs that keep a fresh Firefox profile quiet: no first-run pages, no traffic of its own.
const char firefoxPrefs[] = R"(user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("browser.newtabpage.enabled", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("app.normandy.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("browser.region.network.url", "");
user_pref("media.gmp-manager.url", "");
)";

// Run in each child before it starts: a process group of its own, so that stopping it stops
// what it started too; and an end with the test, which a test killed for its time limit never
// gets to give it, so that no browser or page server outlives the run.
void ownGroupEndingWithTheTest()
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

BrowserSession::BrowserSession() = default;

BrowserSession::~BrowserSession()
{
    // The kill and the wait come before the members are destroyed, so the browsers are gone when
    // m_work removes their profiles.
    for (QProcess *process : std::as_const(m_processes)) {
        // A process that has ended reports id 0, and kill with 0 would signal the test's own
        // group.
        if (process->state() != QProcess::NotRunning) {
            ::kill(-pid_t(process->processId()), SIGKILL);
            process->waitForFinished(5000);
        }
        delete process;
    }
}

// Returns a pointer that the session keeps owning, or null with the error set. Output goes to a
// log named after the program's file name, so /usr/libexec/at-spi-bus-launcher writes
// at-spi-bus-launcher.log, and starting the same program again overwrites it.
QProcess *BrowserSession::start(const QString &program, const QStringList &arguments)
{
    auto *process = new QProcess;
    process->setChildProcessModifier(ownGroupEndingWithTheTest);
    process->setStandardOutputFile(
        m_work.filePath(QFileInfo(program).fileName() + QStringLiteral(".log")));
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    // Recorded before the start is confirmed, so the destructor also frees a process that failed
    // to start.
    m_processes.append(process);
    if (!process->waitForStarted()) {
        m_lastError = program + QStringLiteral(" did not start: ") + process->errorString();
        return nullptr;
    }
    return process;
}

bool BrowserSession::startAccessibilityBus()
{
    // The launcher also answers for the switch; a second copy started by bus activation
    // would find the name taken and leave again, so wait for the name, not for this process.
    start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {});
    const bool up = waitFor([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.a11y.Bus"));
    });
    if (!up)
        m_lastError = QStringLiteral("the accessibility bus launcher did not take org.a11y.Bus");
    return up;
}

bool BrowserSession::startWindowManager()
{
    if (!start(QStringLiteral("openbox"), {}))
        return false;
    // A started process is not yet a managing one. xprop prints "window id" only once the root
    // window carries this property, which a window manager sets when it takes over.
    const bool up = waitFor([] {
        return runTool(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QLatin1String("window id"));
    });
    if (!up)
        m_lastError = QStringLiteral("openbox did not manage the screen");
    return up;
}

bool BrowserSession::startPageServer()
{
    // Doesn't go through start(), which sends standard output to a file; here it must stay
    // readable to find the port.
    auto *server = new QProcess;
    m_processes.append(server);
    server->setChildProcessModifier(ownGroupEndingWithTheTest);
    server->setStandardErrorFile(QProcess::nullDevice());
    // Port 0: the system picks a free one, which the server prints.
    server->start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                   QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                   QStringLiteral("--directory"), QStringLiteral(HUSHTONE_BROWSER_FIXTURES),
                   QStringLiteral("0")});
    static const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
    QByteArray output;
    QDeadlineTimer deadline(startTimeoutMs);
    // Also ends when the server exits, so a failed start is reported without waiting out the 20 s.
    while (!deadline.hasExpired() && server->state() != QProcess::NotRunning) {
        server->waitForReadyRead(200);
        output += server->readAllStandardOutput();
        const QRegularExpressionMatch match = portLine.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_pagePort = match.captured(1).toUShort();
            return true;
        }
    }
    m_lastError = QStringLiteral("the page server did not start: ") + QString::fromUtf8(output);
    return false;
}

// Call it after startPageServer has succeeded; until then the port is 0.
QString BrowserSession::pageUrl(const QString &page) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_pagePort).arg(page);
}

qint64 BrowserSession::startBrowser(Kind kind, const QString &url, bool forceAccessibility)
{
    // The list only grows, even when a browser is stopped, so each started browser gets a new
    // number: with three processes recorded the folder is profile-3, and the next browser gets
    // profile-4.
    const QString profile = m_work.filePath(QStringLiteral("profile-%1").arg(m_processes.size()));
    QDir().mkpath(profile);
    QProcess *browser = nullptr;
    if (kind == Kind::chromium) {
        QStringList arguments{QStringLiteral("--user-data-dir=") + profile,
                              QStringLiteral("--no-first-run"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"),
                              QStringLiteral("--disable-sync"),
                              QStringLiteral("--password-store=basic")};
        if (forceAccessibility)
            arguments << QStringLiteral("--force-renderer-accessibility");
        // Chromium refuses to run as root inside its sandbox.
        if (::geteuid() == 0)
            arguments << QStringLiteral("--no-sandbox");
        browser = start(QStringLiteral("chromium"), arguments << url);
    } else {
        // Firefox reads user.js from the profile at startup, so it has to be complete before the
        // launch.
        QFile prefs(profile + QStringLiteral("/user.js"));
        if (!prefs.open(QIODevice::WriteOnly) || prefs.write(firefoxPrefs) < 0)
            return 0;
        // Flushes the buffered text to disk before Firefox looks for it.
        prefs.close();
        // With -no-remote the address isn't handed to a Firefox already running, so the returned
        // id belongs to the process that shows the page.
        browser = start(QStringLiteral("firefox-esr"),
                        {QStringLiteral("-profile"), profile, QStringLiteral("-no-remote"), url});
    }
    return browser ? browser->processId() : 0;
}

// The id doubles as the group id, since each child leads its own group. A pid of 0 does nothing,
// because only processes that aren't running report it. The stopped entry stays in the list until
// the destructor frees it.
void BrowserSession::stopBrowser(qint64 pid)
{
    for (QProcess *process : std::as_const(m_processes)) {
        if (process->processId() == pid && process->state() != QProcess::NotRunning) {
            ::kill(-pid_t(pid), SIGKILL);
            process->waitForFinished(5000);
        }
    }
}

// True means the program started, not that its window is visible yet.
bool BrowserSession::startOtherWindow(const QString &title)
{
    return start(QStringLiteral("xmessage"),
                 {QStringLiteral("-title"), title, QStringLiteral("-name"), title,
                  QStringLiteral("Not a browser")}) != nullptr;
}

// xdotool prints one window id per line, so "123\n456\n" becomes two entries and the empty piece
// after the last newline is dropped. No match and a failed search both give an empty list.
QStringList BrowserSession::windowsNamed(const QString &pattern)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--name"), pattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// With --sync xdotool returns only once the window is active, so keys sent afterwards reach it. If
// that never happens, runTool gives up after 10 s and this returns false.
bool BrowserSession::activateWindow(const QString &window)
{
    bool ok = false;
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}, &ok);
    return ok;
}

// "ctrl+t Return" becomes two arguments. Use single spaces, since the split keeps empty parts. The
// pauses count towards runTool's 10 s.
bool BrowserSession::pressKeys(const QString &keys, int pauseMs)
{
    bool ok = false;
    runTool(
        QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(pauseMs)} +
            keys.split(QLatin1Char(' ')),
        &ok);
    return ok;
}

// At 20 ms a character, about 500 characters would use up runTool's 10 s.
bool BrowserSession::typeText(const QString &text)
{
    bool ok = false;
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}, &ok);
    return ok;
}
