// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/GnomeShellSession.h"

#include "support/PrivateSession.h"

#include <QDBusMessage>
#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {
// The driver answers under the shell's own bus name, so a call fails both before the shell owns
// that name and before it has loaded the extension. One reply therefore proves both steps are
// done, which start() relies on.
const QString shellService = QStringLiteral("org.gnome.Shell");
const QString driverPath = QStringLiteral("/app/hushtone/Test/ShellDriver");
const QString driverInterface = QStringLiteral("app.hushtone.Test.ShellDriver");
constexpr int startTimeoutMs = 20000;
constexpr int windowTimeoutMs = 10000;

// Copies only the files that lie directly in the folder, not its subfolders. Files already in the
// target under other names stay there, and a source without files still gives true.
bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so a copy from an earlier install has to go first. The
        // result is ignored because on a first install there is nothing to remove.
        QFile::remove(to + u'/' + name);
        if (!QFile::copy(source.filePath(name), to + u'/' + name))
            return false;
    }
    return true;
}

// Blocks the calling thread for up to five seconds. Failures and timeouts come back as an error
// message, so callers must check for ReplyMessage before they use the arguments.
QDBusMessage callDriver(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(shellService, driverPath, driverInterface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}
} // namespace

// The process id in the display name keeps test processes that run side by side from claiming the
// same Wayland socket.
GnomeShellSession::GnomeShellSession()
    : m_waylandDisplay(QStringLiteral("hushtone-shell-%1").arg(QCoreApplication::applicationPid()))
{
    // GNOME Shell asks logind on the system bus when systemd seems to run; a private bus
    // keeps it from reaching the machine's own, and the tests' bus configuration keeps the
    // machine's services from being started on it.
    m_systemBus.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=" HUSHTONE_PRIVATE_BUS_CONFIG),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // The daemon prints its address on standard output, and start() needs it for the shell's
    // environment. If nothing arrives in time, the address stays empty.
    m_systemBus.waitForReadyRead(5000);
    m_systemBusAddress = QString::fromUtf8(m_systemBus.readAllStandardOutput()).trimmed();
}

// The shell goes first, while its system bus still runs, then the clients and last the bus.
GnomeShellSession::~GnomeShellSession()
{
    quit();
    for (const std::unique_ptr<QProcess> &client : m_clients) {
        client->kill();
        client->waitForFinished(5000);
    }
    m_systemBus.kill();
    m_systemBus.waitForFinished(5000);
}

bool GnomeShellSession::installExtension(const QString &sourceFolder)
{
    const QString extensions =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/gnome-shell/extensions/");
    return copyFolder(sourceFolder, extensions + QFileInfo(sourceFolder).fileName());
}

int GnomeShellSession::installedShellMajor()
{
    // The program runs once per test process. A failure is kept as well, so 0 stays the answer
    // from then on.
    static const int major = [] {
        QProcess shell;
        shell.start(QStringLiteral("gnome-shell"), {QStringLiteral("--version")});
        if (!shell.waitForFinished(10000))
            return 0;
        // "GNOME Shell 43.9"
        const QString version = QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
        // The last word of the example is "43.9", and its part before the first dot gives 43. Text
        // that is no number gives 0.
        return version.section(u' ', -1).section(u'.', 0, 0).toInt();
    }();
    return major;
}

namespace {
// Shells from 45 on load extensions as ES modules, from the build's shell-45 folder.
QString formFolder(const QString &base, const QString &uuid)
{
    // An unknown version counts as 0 and so takes the plain folder.
    return base +
           (GnomeShellSession::installedShellMajor() >= 45 ? QStringLiteral("/shell-45/")
                                                           : QStringLiteral("/")) +
           uuid;
}
} // namespace

bool GnomeShellSession::installDriver()
{
    return installExtension(formFolder(QStringLiteral(HUSHTONE_SHELL_DRIVER_DIR),
                                       QStringLiteral("driver@hushtone.test")));
}

QString GnomeShellSession::focusExtensionFolder()
{
    return formFolder(QStringLiteral(HUSHTONE_SHELL_EXTENSION_DIR),
                      QStringLiteral("focus@hushtone.app"));
}

bool GnomeShellSession::setEnabledExtensions(const QStringList &uuids)
{
    // Builds the list in GVariant text form: a and b become ['a','b'], and no uuids become [],
    // which turns all extensions off. Quotes are not escaped, so a uuid must not contain one.
    QStringList quoted;
    for (const QString &uuid : uuids)
        quoted << u'\'' + uuid + u'\'';
    return QProcess::execute(QStringLiteral("gsettings"),
                             {QStringLiteral("set"), QStringLiteral("org.gnome.shell"),
                              QStringLiteral("enabled-extensions"),
                              u'[' + quoted.join(u',') + u']'}) == 0;
}

bool GnomeShellSession::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBusAddress);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_shell.setProcessEnvironment(environment);
    m_shell.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of an earlier shell when a test kills it and starts another.
    m_shell.setStandardOutputFile(m_work.filePath(QStringLiteral("shell.log")), QIODevice::Append);
    m_shell.start(QStringLiteral("gnome-shell"),
                  {QStringLiteral("--headless"), QStringLiteral("--virtual-monitor"),
                   QStringLiteral("1280x800"), QStringLiteral("--wayland"),
                   QStringLiteral("--no-x11"), QStringLiteral("--wayland-display"),
                   m_waylandDisplay});
    if (!m_shell.waitForStarted(5000))
        return false;
    // The wait also ends when the shell dies, to save the rest of the timeout, so isRunning() is
    // asked once more to tell that case from success.
    return processEventsUntil(
               [this] {
                   return !isRunning() || callDriver(QStringLiteral("WindowTitles"), {}).type() ==
                                              QDBusMessage::ReplyMessage;
               },
               startTimeoutMs) &&
           isRunning();
}

void GnomeShellSession::kill()
{
    m_shell.kill();
    m_shell.waitForFinished(5000);
}

// Does nothing once the shell has ended, so the destructor may call it after kill().
void GnomeShellSession::quit()
{
    if (!isRunning())
        return;
    // The reply is ignored because the shell may be gone before it answers; whether the process
    // ends is what counts.
    callDriver(QStringLiteral("Quit"), {});
    if (!m_shell.waitForFinished(5000))
        kill();
}

QString GnomeShellSession::shellLog() const
{
    QFile log(m_work.filePath(QStringLiteral("shell.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

std::optional<qint64> GnomeShellSession::openWindow(const QString &appId, const QString &title,
                                                    const QString &fullScreenColour)
{
    auto client = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    environment.remove(QStringLiteral("DISPLAY"));
    client->setProcessEnvironment(environment);
    // The title names the log file and also finds the window later, so it should be unique in the
    // session and free of slashes.
    client->setStandardOutputFile(m_work.filePath(title + QStringLiteral(".log")));
    client->setStandardErrorFile(m_work.filePath(title + QStringLiteral(".log")));
    QStringList arguments{QStringLiteral("--app-id"), appId, QStringLiteral("--title"), title};
    if (fullScreenColour.isEmpty()) {
        arguments << QStringLiteral("sleep") << QStringLiteral("infinity");
    } else {
        // The terminal's own background colour, set by the escape sequence every foot knows
        // (its configuration keys for colours changed between versions).
        arguments.prepend(QStringLiteral("--fullscreen"));
        // The doubled backslashes reach printf as \033 and \007, which it turns into the escape
        // and bell characters. exec puts sleep in the place of sh, which keeps the window open.
        arguments << QStringLiteral("sh") << QStringLiteral("-c")
                  << QStringLiteral("printf '\\033]11;%1\\007'; exec sleep infinity")
                         .arg(fullScreenColour);
    }
    client->start(QStringLiteral("foot"), arguments);
    if (!client->waitForStarted(5000))
        return std::nullopt;
    const qint64 pid = client->processId();
    // Stored before the checks below, so the destructor ends the client even when this method
    // returns none.
    m_clients.push_back(std::move(client));
    const bool shown = processEventsUntil(
        [&title] {
            const QDBusMessage reply = callDriver(QStringLiteral("WindowTitles"), {});
            return reply.type() == QDBusMessage::ReplyMessage &&
                   reply.arguments().value(0).toStringList().contains(title);
        },
        windowTimeoutMs);
    // Only a missing value is a failure here. A window that already has the focus gives 0, which
    // passes.
    if (!shown || !activate(title))
        return std::nullopt;
    if (!processEventsUntil([this, pid] { return focusedPidIs(pid); }, windowTimeoutMs))
        return std::nullopt;
    return pid;
}

bool GnomeShellSession::setUnsafeMode(bool unsafe)
{
    return callDriver(QStringLiteral("SetUnsafeMode"), {unsafe}).type() ==
           QDBusMessage::ReplyMessage;
}

std::optional<qint64> GnomeShellSession::activate(const QString &title)
{
    return driverCall(QStringLiteral("Activate"), {title});
}

std::optional<qint64> GnomeShellSession::unsetFocus()
{
    return driverCall(QStringLiteral("UnsetFocus"));
}

std::optional<qint64> GnomeShellSession::driverCall(const QString &method,
                                                    const QVariantList &arguments)
{
    const QDBusMessage reply = callDriver(method, arguments);
    // A reply without arguments counts as a failure, so 0 can keep its own meaning of an unchanged
    // focus.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().toLongLong();
}

// A failed call reads as false, so openWindow() can poll this until its timeout.
bool GnomeShellSession::focusedPidIs(qint64 pid)
{
    const QDBusMessage reply = callDriver(QStringLiteral("FocusedPid"), {});
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).toLongLong() == pid;
}
