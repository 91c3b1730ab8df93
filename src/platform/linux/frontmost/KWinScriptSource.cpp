// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/KWinScriptSource.h"

#include "BuildConfig.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/common/SafeFileWriter.h"
#include "platform/linux/desktop/WorkspaceLog.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QString kwinService = QStringLiteral("org.kde.KWin");
const QString scriptingPath = QStringLiteral("/Scripting");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString scriptInterface = QStringLiteral("org.kde.kwin.Script");
const QString reportMethod = QStringLiteral("activeWindowChanged");

// A reply's first argument, when the call was answered.
std::optional<QVariant> answer(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

QDBusMessage callScripting(const QDBusConnection &bus, const QString &method,
                           const QVariantList &arguments)
{
    return callBounded(bus, kwinService, scriptingPath, scriptingInterface, method, arguments);
}

std::optional<QString> ownerOf(const QDBusConnection &bus, const QString &name)
{
    const std::optional<QVariant> owner = answer(callBounded(
        bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"), {name}));
    if (!owner || owner->toString().isEmpty())
        return std::nullopt;
    return owner->toString();
}

// A folder only this user can enter, for the script KWin reads: in the session's runtime
// folder, else in the user's data folder.
std::optional<QString> privateFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    const QString folder = base + u'/' + QString::fromUtf8(BuildConfig::appId);
    if (const std::optional<QString> refused = SafeFileWriter::makeFolder(folder)) {
        qCWarning(lcWorkspace, "Cannot write the KWin script: %s", qPrintable(*refused));
        return std::nullopt;
    }
    return folder;
}

bool writePrivateFile(const QString &path, const QByteArray &contents)
{
    const std::optional<QString> refused = SafeFileWriter::writeFile(path, contents);
    if (refused)
        qCWarning(lcWorkspace, "Cannot write the KWin script: %s", qPrintable(*refused));
    return !refused;
}

} // namespace

QString KWinScriptSource::pluginName()
{
    return QString::fromUtf8(BuildConfig::appId) + QStringLiteral(".focus");
}

QString KWinScriptSource::callbackPath()
{
    return QStringLiteral("/app/hushtone/Hushtone/KWinFocus");
}

QString KWinScriptSource::callbackInterface()
{
    return QStringLiteral("app.hushtone.Hushtone.KWinFocus");
}

std::optional<QByteArray> KWinScriptSource::scriptText(const QString &callbackService)
{
    // A unique connection name as the bus daemon hands them out: nothing in it can end the
    // string literal it is put into.
    static const QRegularExpression uniqueName(
        QStringLiteral("^:[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+$"));
    if (callbackService.size() > 255 || !uniqueName.match(callbackService).hasMatch())
        return std::nullopt;
    QFile resource(QStringLiteral(":/hushtone/kwin/focus.js"));
    if (!resource.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = resource.readAll();
    text.replace("@SERVICE@", callbackService.toLatin1())
        .replace("@PATH@", callbackPath().toLatin1())
        .replace("@INTERFACE@", callbackInterface().toLatin1())
        .replace("@METHOD@", reportMethod.toLatin1());
    return text;
}

std::unique_ptr<KWinScriptSource> KWinScriptSource::create(const DesktopEntryIndex &entries)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    std::unique_ptr<KWinScriptSource> source(new KWinScriptSource(entries, bus));
    // Watch before asking who KWin is: a KWin that leaves in between is not missed.
    source->watchKWin();
    if (!source->load())
        return nullptr;
    return source;
}

void KWinScriptSource::watchKWin()
{
    auto *watcher =
        new QDBusServiceWatcher(kwinService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                kwinOwnerChanged(newOwner);
            });
    m_reloadTimer.setInterval(reloadInterval);
    connect(&m_reloadTimer, &QTimer::timeout, this, &KWinScriptSource::reloadAfterRestart);
}

KWinScriptSource::KWinScriptSource(const DesktopEntryIndex &entries, const QDBusConnection &bus)
    : m_reporter(entries), m_bus(bus)
{
    connect(&m_reporter, &FrontmostApplicationReporter::frontmostApplicationChanged, this,
            &FrontmostApplicationSource::frontmostApplicationChanged);
}

bool KWinScriptSource::load()
{
    const std::optional<QString> owner = ownerOf(m_bus, kwinService);
    if (!owner)
        return false;
    // Also tells whether this KWin has a scripting interface at all.
    const std::optional<QVariant> stale =
        answer(callScripting(m_bus, QStringLiteral("isScriptLoaded"), {pluginName()}));
    if (!stale)
        return false;
    // A run that was killed left its script behind; KWin refuses a second one by that name.
    if (stale->toBool())
        callScripting(m_bus, QStringLiteral("unloadScript"), {pluginName()});

    const std::optional<QByteArray> text = scriptText(m_bus.baseService());
    const std::optional<QString> folder = privateFolder();
    if (!text || !folder) {
        qCWarning(lcWorkspace, "Cannot prepare the KWin script; no frontmost application");
        return false;
    }
    m_scriptPath = *folder + QStringLiteral("/kwin-focus.js");
    if (!writePrivateFile(m_scriptPath, *text))
        return false;

    // The script reports as soon as it runs, so it must find its callback in place.
    if (!m_registered)
        m_registered =
            m_bus.registerObject(callbackPath(), this, QDBusConnection::ExportScriptableSlots);
    if (!m_registered) {
        qCWarning(lcWorkspace, "Cannot offer %s on the session bus; no frontmost application",
                  qPrintable(callbackPath()));
        return false;
    }
    m_kwinConnection = *owner;

    const std::optional<QVariant> id =
        answer(callScripting(m_bus, QStringLiteral("loadScript"), {m_scriptPath, pluginName()}));
    if (!id || id->toInt() < 0) {
        qCWarning(lcWorkspace, "KWin did not load the script %s; no frontmost application",
                  qPrintable(m_scriptPath));
        return false;
    }
    m_loaded = true;
    if (!runScript(id->toInt())) {
        qCWarning(lcWorkspace, "KWin did not run the script %s; no frontmost application",
                  qPrintable(m_scriptPath));
        return false;
    }
    qCInfo(lcWorkspace, "KWin reports the active window to %s", qPrintable(m_bus.baseService()));
    return true;
}

bool KWinScriptSource::runScript(int id)
{
    // KWin 6 puts a loaded script at /Scripting/Script<id>, KWin 5 at /<id>.
    const QString number = QString::number(id);
    for (const QString &path : {QStringLiteral("/Scripting/Script") + number, u'/' + number}) {
        const QDBusMessage reply =
            callBounded(m_bus, kwinService, path, scriptInterface, QStringLiteral("run"));
        if (reply.type() == QDBusMessage::ReplyMessage)
            break;
        // Such as KWin not reading the file.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownObject"))
            return false;
    }
    // KWin numbers a script by how many scripts it holds, so after an unload (a stale copy's,
    // say) the new one gets the number and object path of one still running, and "run" went
    // there. Starting every loaded script that does not run yet reaches ours in any case.
    return callScripting(m_bus, QStringLiteral("start"), {}).type() == QDBusMessage::ReplyMessage;
}

KWinScriptSource::~KWinScriptSource()
{
    if (m_loaded && !m_kwinConnection.isEmpty())
        callScripting(m_bus, QStringLiteral("unloadScript"), {pluginName()});
    if (m_registered)
        m_bus.unregisterObject(callbackPath());
    if (!m_scriptPath.isEmpty())
        QFile::remove(m_scriptPath);
}

std::optional<RunningApplication> KWinScriptSource::frontmostApplication() const
{
    return m_reporter.frontmostApplication();
}

void KWinScriptSource::activeWindowChanged(const QString &desktopFileName,
                                           const QString &resourceClass,
                                           const QString &resourceName, int pid)
{
    const QString sender = calledFromDBus() ? message().service() : QString();
    if (sender.isEmpty() || sender != m_kwinConnection) {
        if (!m_strangerLogged) {
            m_strangerLogged = true;
            qCWarning(lcWorkspace, "Refused a window report from %s, which is not KWin",
                      qPrintable(sender));
        }
        if (calledFromDBus())
            sendErrorReply(QDBusError::AccessDenied,
                           QStringLiteral("Only KWin reports the active window"));
        return;
    }
    if (desktopFileName.isEmpty() && resourceClass.isEmpty() && resourceName.isEmpty() &&
        pid <= 0) {
        m_reporter.noWindowFocused();
        return;
    }
    WindowFacts facts;
    facts.shellAppId = desktopFileName;
    facts.wmClass = resourceClass;
    facts.wmInstance = resourceName;
    if (pid > 0)
        facts.pid = pid;
    m_reporter.windowFocused(facts);
}

void KWinScriptSource::kwinOwnerChanged(const QString &newOwner)
{
    if (newOwner == m_kwinConnection)
        return;
    if (!m_kwinConnection.isEmpty()) {
        // A KWin that took over the name runs none of the script.
        m_kwinConnection.clear();
        m_loaded = false;
        qCWarning(lcWorkspace, "KWin left the session bus; no frontmost application");
        m_reporter.sourceLost();
    }
    // KWin restarts in place (on X11 after a crash, or "kwin --replace"); it takes its
    // name before it offers scripting, so loading is tried again for a little while.
    m_reloadAttempts = 0;
    if (newOwner.isEmpty())
        m_reloadTimer.stop();
    else
        m_reloadTimer.start();
}

void KWinScriptSource::reloadAfterRestart()
{
    if (load()) {
        m_reloadTimer.stop();
        qCInfo(lcWorkspace, "KWin is back and runs the script again");
        return;
    }
    if (++m_reloadAttempts >= maxReloadAttempts) {
        m_reloadTimer.stop();
        qCWarning(lcWorkspace, "KWin came back without running the script; no frontmost "
                               "application");
    }
}
