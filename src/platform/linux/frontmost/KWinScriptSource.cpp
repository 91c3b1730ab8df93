// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/KWinScriptSource.h"

#include "BuildConfig.h"
#include "platform/linux/common/AsyncBusCall.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/common/SafeFileWriter.h"
#include "platform/linux/desktop/WorkspaceLog.h"

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <utility>

namespace {

// Learns the active window by installing a script in KWin that calls back over the session bus.
// load() runs a chain of asynchronous calls: find KWin's owner, unload a leftover copy, write the
// script, register the callback object, then load, run and start the script. The script's calls
// arrive in activeWindowChanged(), which accepts them from m_kwinConnection alone and feeds the
// reporter. When KWin's bus name changes hands, kwinOwnerChanged() clears that connection and a
// timer repeats the chain a limited number of times. The destructor removes script, object and
// file.
const QString kwinService = QStringLiteral("org.kde.KWin");
const QString scriptingPath = QStringLiteral("/Scripting");
const QString scriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString scriptInterface = QStringLiteral("org.kde.kwin.Script");
const QString reportMethod = QStringLiteral("activeWindowChanged");

// A reply's first argument, when the call was answered.
std::optional<QVariant> answer(const QDBusMessage &reply)
{
    // A reply without arguments counts as no answer here, which is why the code for "run" and
    // "start" tests the reply type itself.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

// The blocking variant, for the destructor: an asynchronous answer would come back to an object
// that no longer exists.
QDBusMessage callScripting(const QDBusConnection &bus, const QString &method,
                           const QVariantList &arguments)
{
    return callBounded(bus, kwinService, scriptingPath, scriptingInterface, method, arguments);
}

void askScripting(const QDBusConnection &bus, const QString &method, const QVariantList &arguments,
                  QObject *context, std::function<void(const QDBusMessage &reply)> answered)
{
    callBoundedAsync(bus, kwinService, scriptingPath, scriptingInterface, method, arguments,
                     context, std::move(answered));
}

void askOwnerOf(const QDBusConnection &bus, const QString &name, QObject *context,
                std::function<void(const std::optional<QString> &owner)> answered)
{
    // Asks for the owner's unique name, such as :1.20, and not just whether there is one, because
    // later window reports are checked against that name.
    callBoundedAsync(bus, QStringLiteral("org.freedesktop.DBus"),
                     QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"), {name},
                     context, [answered = std::move(answered)](const QDBusMessage &reply) {
                         const std::optional<QVariant> owner = answer(reply);
                         if (!owner || owner->toString().isEmpty())
                             answered(std::nullopt);
                         else
                             answered(owner->toString());
                     });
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
    // The pattern wants a leading colon and at least one dot: ":1.84" passes, while "org.kde.KWin"
    // and ":1" give nullopt. Bus names are limited to 255 characters.
    if (callbackService.size() > 255 || !uniqueName.match(callbackService).hasMatch())
        return std::nullopt;
    QFile resource(QStringLiteral(":/hushtone/kwin/focus.js"));
    if (!resource.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = resource.readAll();
    // Path and interface come from the same functions the C++ side uses, so script and callback
    // agree. The method name is a plain string that must match the slot activeWindowChanged();
    // renaming the slot alone would leave the script calling nothing.
    text.replace("@SERVICE@", callbackService.toLatin1())
        .replace("@PATH@", callbackPath().toLatin1())
        .replace("@INTERFACE@", callbackInterface().toLatin1())
        .replace("@METHOD@", reportMethod.toLatin1());
    return text;
}

void KWinScriptSource::create(const DesktopEntryIndex &entries, QObject *context, Made made)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Deferred by one turn of the event loop, so that made does not run inside create() on
        // this path either.
        QTimer::singleShot(0, context, [made = std::move(made)] { made(nullptr); });
        return;
    }
    // Goes with the context while KWin is asked.
    auto *source = new KWinScriptSource(entries, bus);
    source->setParent(context);
    // Watch before asking who KWin is: a KWin that leaves in between is not missed.
    source->watchKWin();
    // While this is set, kwinOwnerChanged() stores the newest owner and does nothing else, which
    // keeps a reload from starting in the middle of the first load.
    source->m_firstLoadOut = true;
    source->load([source, made = std::move(made)](bool loaded) {
        source->m_firstLoadOut = false;
        if (!loaded) {
            made(nullptr);
            source->deleteLater();
            return;
        }
        // Settles an owner change that came during the load. If the script went to :1.20 and the
        // name now belongs to :1.31, this reports the loss and starts the reload timer; if the
        // stored owner is the one just loaded into, nothing happens. The source is handed over in
        // both cases.
        if (const std::optional<QString> owner = std::exchange(source->m_ownerMeanwhile, {}))
            source->kwinOwnerChanged(*owner);
        source->setParent(nullptr);
        made(std::unique_ptr<KWinScriptSource>(source));
    });
}

void KWinScriptSource::watchKWin()
{
    auto *watcher =
        new QDBusServiceWatcher(kwinService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                kwinOwnerChanged(newOwner);
            });
    // One attempt at a time: the next is timed from the end of the last.
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(reloadInterval);
    connect(&m_reloadTimer, &QTimer::timeout, this, &KWinScriptSource::reloadAfterRestart);
}

KWinScriptSource::KWinScriptSource(const DesktopEntryIndex &entries, const QDBusConnection &bus)
    : m_reporter(entries), m_bus(bus)
{
    connect(&m_reporter, &FrontmostApplicationReporter::frontmostApplicationChanged, this,
            &FrontmostApplicationSource::frontmostApplicationChanged);
}

// Each path through the chain ends in one call of loaded, with true once KWin has accepted
// "start". Both create() and reloadAfterRestart() build on that to end or repeat an attempt.
void KWinScriptSource::load(Done loaded)
{
    askOwnerOf(m_bus, kwinService, this,
               [this, loaded = std::move(loaded)](const std::optional<QString> &owner) {
                   if (!owner) {
                       loaded(false);
                       return;
                   }
                   // Also tells whether this KWin has a scripting interface at all.
                   askScripting(m_bus, QStringLiteral("isScriptLoaded"), {pluginName()}, this,
                                [this, loaded, kwin = *owner](const QDBusMessage &reply) {
                                    const std::optional<QVariant> stale = answer(reply);
                                    if (!stale) {
                                        loaded(false);
                                        return;
                                    }
                                    if (!stale->toBool()) {
                                        loadFresh(kwin, loaded);
                                        return;
                                    }
                                    // A run that was killed left its script behind; KWin
                                    // refuses a second one by that name.
                                    askScripting(m_bus, QStringLiteral("unloadScript"),
                                                 {pluginName()}, this,
                                                 [this, loaded, kwin](const QDBusMessage &) {
                                                     // The reply to the unload is not looked at: if the
                                                     // old copy is still there, the refusal shows up in
                                                     // the answer to "loadScript".
                                                     loadFresh(kwin, loaded);
                                                 });
                                });
               });
}

void KWinScriptSource::loadFresh(const QString &kwin, const Done &loaded)
{
    const std::optional<QByteArray> text = scriptText(m_bus.baseService());
    const std::optional<QString> folder = privateFolder();
    if (!text || !folder) {
        qCWarning(lcWorkspace, "Cannot prepare the KWin script; no frontmost application");
        loaded(false);
        return;
    }
    // Stored before the write, so the destructor also removes a file whose writing failed partway.
    m_scriptPath = *folder + QStringLiteral("/kwin-focus.js");
    if (!writePrivateFile(m_scriptPath, *text)) {
        loaded(false);
        return;
    }

    // The script reports as soon as it runs, so it must find its callback in place.
    if (!m_registered)
        m_registered =
            m_bus.registerObject(callbackPath(), this, QDBusConnection::ExportScriptableSlots);
    // A reload comes here with the object still registered and skips the call above, since Qt
    // refuses a second registration at the same path.
    if (!m_registered) {
        qCWarning(lcWorkspace, "Cannot offer %s on the session bus; no frontmost application",
                  qPrintable(callbackPath()));
        loaded(false);
        return;
    }
    // Must be set before the script can run: its first report may arrive ahead of the reply to
    // "run", and activeWindowChanged() would refuse it while this is empty or names an earlier
    // KWin.
    m_kwinConnection = kwin;

    askScripting(m_bus, QStringLiteral("loadScript"), {m_scriptPath, pluginName()}, this,
                 [this, loaded](const QDBusMessage &reply) {
                     const std::optional<QVariant> id = answer(reply);
                     // 0 is a valid script number; a negative one means that KWin refused the
                     // script.
                     if (!id || id->toInt() < 0) {
                         qCWarning(lcWorkspace,
                                   "KWin did not load the script %s; no frontmost application",
                                   qPrintable(m_scriptPath));
                         loaded(false);
                         return;
                     }
                     // Set before the script runs, so that the destructor unloads it even if
                     // running fails. A retry in the same KWin finds the leftover through
                     // "isScriptLoaded" and unloads it first.
                     m_loaded = true;
                     runScript(id->toInt(), [this, loaded](bool ran) {
                         if (!ran) {
                             qCWarning(lcWorkspace,
                                       "KWin did not run the script %s; no frontmost application",
                                       qPrintable(m_scriptPath));
                             loaded(false);
                             return;
                         }
                         qCInfo(lcWorkspace, "KWin reports the active window to %s",
                                qPrintable(m_bus.baseService()));
                         loaded(true);
                     });
                 });
}

void KWinScriptSource::runScript(int id, const Done &ran)
{
    // KWin 6 puts a loaded script at /Scripting/Script<id>, KWin 5 at /<id>.
    const QString number = QString::number(id);
    // For id 3 this tries /Scripting/Script3 and then /3.
    runAt({QStringLiteral("/Scripting/Script") + number, u'/' + number}, 0, ran);
}

void KWinScriptSource::runAt(const QStringList &paths, int index, const Done &ran)
{
    // No path held an object. "start" is still sent, as it needs no script path.
    if (index == paths.size()) {
        startLoadedScripts(ran);
        return;
    }
    callBoundedAsync(m_bus, kwinService, paths.at(index), scriptInterface, QStringLiteral("run"),
                     {}, this, [this, paths, index, ran](const QDBusMessage &reply) {
                         // An unknown object moves on to the next path, while any other error ends
                         // the attempt, because the script object was reached or KWin failed in
                         // another way.
                         if (reply.type() == QDBusMessage::ReplyMessage)
                             startLoadedScripts(ran);
                         else if (reply.errorName() ==
                                  QLatin1String("org.freedesktop.DBus.Error.UnknownObject"))
                             runAt(paths, index + 1, ran);
                         else
                             // Such as KWin not reading the file.
                             ran(false);
                     });
}

void KWinScriptSource::startLoadedScripts(const Done &ran)
{
    // KWin numbers a script by how many scripts it holds, so after an unload (a stale copy's,
    // say) the new one gets the number and object path of one still running, and "run" went
    // there. Starting every loaded script that does not run yet reaches ours in any case.
    askScripting(m_bus, QStringLiteral("start"), {}, this, [ran](const QDBusMessage &reply) {
        ran(reply.type() == QDBusMessage::ReplyMessage);
    });
}

KWinScriptSource::~KWinScriptSource()
{
    // Both are cleared when KWin leaves, so a successor that holds no script is not asked to
    // unload one. The unload comes before the callback object goes, so the script is told to stop
    // while its target still exists.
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
    // The bus daemon fills in the sender's unique name, so a caller cannot choose it. The test for
    // empty matters: after KWin has left, m_kwinConnection is empty too, and a direct call from
    // within the process would otherwise compare equal.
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
    // All four must be missing for "no window": a pid of 4321 without any name still counts as a
    // focused window. Zero and negative pids mean unknown and are not passed on.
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
    if (m_firstLoadOut) {
        m_ownerMeanwhile = newOwner;
        return;
    }
    // The watcher may announce the very KWin that load() has already found by asking; reloading
    // then would only replace a working script.
    if (newOwner == m_kwinConnection)
        return;
    // Outdates a reload still under way. Its calls run on, but reloadAfterRestart() compares the
    // round it started in and ignores the outcome, so it neither logs success nor uses up an
    // attempt meant for the new owner.
    ++m_kwinRound;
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
    // Without an owner there is nothing to load into, so the next owner change starts the timer.
    // With one, start() also restarts a timer that was already running, giving the newest KWin the
    // full interval.
    if (newOwner.isEmpty())
        m_reloadTimer.stop();
    else
        m_reloadTimer.start();
}

void KWinScriptSource::reloadAfterRestart()
{
    const int round = m_kwinRound;
    load([this, round](bool loaded) {
        if (round != m_kwinRound)
            return;
        if (loaded) {
            qCInfo(lcWorkspace, "KWin is back and runs the script again");
            return;
        }
        // Counted after each failure, so one owner gets at most maxReloadAttempts loads, each a
        // full interval after the previous one failed. With a limit of 3, the third failure logs
        // and stops. Another owner change sets the count back to zero.
        if (++m_reloadAttempts >= maxReloadAttempts) {
            qCWarning(lcWorkspace, "KWin came back without running the script; no frontmost "
                                   "application");
            return;
        }
        m_reloadTimer.start();
    });
}
