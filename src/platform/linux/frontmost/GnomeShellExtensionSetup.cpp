// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"

#include "model/DefaultsStore.h"
#include "platform/linux/common/AsyncBusCall.h"
#include "platform/linux/common/GLibPtr.h"
#include "platform/linux/common/SafeFileWriter.h"
#include "platform/linux/desktop/WorkspaceLog.h"
#include "platform/linux/filters/GSettingsAccess.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStandardPaths>
#include <unistd.h>

namespace {

const QString shellService = QStringLiteral("org.gnome.Shell");
const QString shellPath = QStringLiteral("/org/gnome/Shell");
const QString extensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");
const char *const shellSchema = "org.gnome.shell";
const char *const enabledKey = "enabled-extensions";
const char *const disabledKey = "disabled-extensions";
const char *const userExtensionsOffKey = "disable-user-extensions";
// The metadata goes last: its version marks a complete copy, so a copy cut short is
// written again at the next launch.
const QStringList extensionFiles = {QStringLiteral("extension.js"),
                                    QStringLiteral("metadata.json")};
// The older script form is written for GNOME Shell 40 on; GNOME Shell began loading
// extensions as modules with version 45.
constexpr int firstScriptShell = 40;
constexpr int firstModuleShell = 45;
// ExtensionState in GNOME Shell's extension system.
constexpr int enabledState = 1;
constexpr int errorState = 3;
constexpr int outOfDateState = 4;
constexpr int initializedState = 6;
constexpr int activatingState = 8;
// Not one of the shell's: its error state without an error, which from 45 on is what an
// extension reads as until its module has loaded.
constexpr int loadingState = -1;

QString uuid()
{
    return QString::fromLatin1(shellExtensionUuid);
}

// What the setup compares between copies: version tells which one is newer, shellVersions whether
// a given shell would load it.
struct ExtensionMetadata {
    int version = 0;
    QStringList shellVersions;
};

// Reads from disk and from the program's built-in resources alike. An unreadable file or one that
// is not a JSON object gives none; an object without these fields gives version 0 and an empty
// list, which is older than any positive version and fits no shell.
std::optional<ExtensionMetadata> readMetadata(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    ExtensionMetadata metadata;
    metadata.version = document[QLatin1String("version")].toInt();
    // The entries have to be JSON strings: toString() turns a bare number into an empty string,
    // which matches no shell.
    for (const QJsonValue &version : document[QLatin1String("shell-version")].toArray())
        metadata.shellVersions << version.toString();
    return metadata;
}

// Compares whole strings: shell 46 is matched by "46" but not by "46.1".
bool supports(const ExtensionMetadata &metadata, int shellMajor)
{
    return metadata.shellVersions.contains(QString::number(shellMajor));
}

// Compares the majors as numbers, since as text "9" would rank above "45". The entries "45", "46"
// and "47" give 47; an empty list gives 0, so that every real shell counts as newer.
int newestShell(const ExtensionMetadata &metadata)
{
    int newest = 0;
    for (const QString &version : metadata.shellVersions)
        newest = std::max(newest, version.section(u'.', 0, 0).toInt());
    return newest;
}

// The shell's own state of the extension; none when the running shell has not loaded it.
std::optional<int> loadedState(const std::optional<LoadedShellExtension> &loaded)
{
    if (!loaded)
        return std::nullopt;
    // Keeps a module that is still loading from being taken for a failure: state 3 with no error
    // text becomes -1 and later reads as starting, while state 3 with a text stays 3 and reads as
    // failed.
    if (loaded->state == errorState && loaded->error.isEmpty())
        return loadingState;
    return loaded->state;
}

// Names all the keys used here up front, because GLib aborts the program when a key that the
// schema lacks is read. Callers take a null handle to mean that the settings cannot be used.
GSettingsHandle openShellSettings()
{
    return openInstalledSettings(shellSchema,
                                 {QString::fromLatin1(enabledKey), QString::fromLatin1(disabledKey),
                                  QString::fromLatin1(userExtensionsOffKey)});
}

QStringList stringList(GSettings *settings, const char *key)
{
    const GStrvPtr values(g_settings_get_strv(settings, key));
    QStringList list;
    // The array ends with a null pointer, so an empty list ends the loop at once.
    for (gchar **value = values.get(); *value; ++value)
        list << QString::fromUtf8(*value);
    return list;
}

bool setStringList(GSettings *settings, const char *key, const QStringList &list)
{
    // These byte arrays own the text that the pointers below refer to, so they have to live until
    // the settings call has returned.
    QList<QByteArray> utf8;
    for (const QString &value : list)
        utf8 << value.toUtf8();
    std::vector<const gchar *> values;
    for (const QByteArray &value : utf8)
        values.push_back(value.constData());
    // g_settings_set_strv takes no length and reads up to this null pointer.
    values.push_back(nullptr);
    return g_settings_set_strv(settings, key, values.data());
}

// The disabled list wins: an id that stands in both lists counts as off. The switch for all user
// extensions is not looked at here, so callers test it themselves.
bool enabledInSettings(GSettings *settings)
{
    return stringList(settings, enabledKey).contains(uuid()) &&
           !stringList(settings, disabledKey).contains(uuid());
}

// What the shell's EnableExtension does for an extension it has loaded, for one it has not.
bool enableInSettings(GSettings *settings)
{
    // Both lists are read in full and written back with only this extension's id changed, so the
    // user's other extensions keep their settings.
    QStringList enabled = stringList(settings, enabledKey);
    QStringList disabled = stringList(settings, disabledKey);
    if (!enabled.contains(uuid()))
        enabled << uuid();
    disabled.removeAll(uuid());
    // The id leaves the disabled list first, since it would override the other one. If that write
    // is refused, the enabled list is left as it was.
    const bool written = setStringList(settings, disabledKey, disabled) &&
                         setStringList(settings, enabledKey, enabled);
    // GSettings may return from a write before the backend has stored it; this waits for the
    // pending writes.
    g_settings_sync();
    return written;
}

bool installFiles(const QString &sourceFolder, const QString &extensionsFolder)
{
    const QString folder = extensionsFolder + u'/' + uuid();
    if (const std::optional<QString> refused = SafeFileWriter::makeFolder(folder)) {
        qCWarning(lcWorkspace, "Cannot install Hushtone's GNOME Shell extension: %s",
                  qPrintable(*refused));
        return false;
    }
    for (const QString &name : extensionFiles) {
        QFile source(sourceFolder + u'/' + name);
        if (!source.open(QIODevice::ReadOnly)) {
            qCWarning(lcWorkspace, "Cannot read %s: %s", qPrintable(source.fileName()),
                      qPrintable(source.errorString()));
            return false;
        }
        if (const std::optional<QString> refused =
                SafeFileWriter::writeFile(folder + u'/' + name, source.readAll())) {
            qCWarning(lcWorkspace, "Cannot install Hushtone's GNOME Shell extension: %s",
                      qPrintable(*refused));
            return false;
        }
    }
    return true;
}

// The copy GNOME Shell would load from the system folders (the first one found), when it fits
// the running shell and is as new as this program's.
bool hasSystemCopy(const QStringList &folders, const ExtensionMetadata &ours, int shellMajor)
{
    // Only the first folder that holds the extension counts, even if a later one would fit better.
    // With version 3 in the first folder, version 5 in the second and version 5 in this program,
    // the answer is false.
    for (const QString &folder : folders) {
        const QString path = folder + u'/' + uuid();
        if (!QFileInfo::exists(path))
            continue;
        const std::optional<ExtensionMetadata> metadata =
            readMetadata(path + QStringLiteral("/metadata.json"));
        return metadata && metadata->version >= ours.version && supports(*metadata, shellMajor);
    }
    return false;
}

// GNOME Shell prefers a copy in the home to an installed one, so the copy an earlier launch
// wrote there goes; the shell loads the installed one from its next start. The files go
// through the folder opened without following a link: a link in its place may point anywhere.
bool removeUserCopy(const QString &extensionsFolder)
{
    const QByteArray name = QFile::encodeName(uuid());
    // The extensions folder itself may be reached through a link; only the extension's own folder
    // inside it is opened with O_NOFOLLOW. From here on the work goes through descriptors, so
    // swapping the path afterwards does not redirect the deletions.
    const int parent =
        ::open(QFile::encodeName(extensionsFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int folder = parent < 0 ? -1
                                  : ::openat(parent, name.constData(),
                                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that could not be opened, a link included, makes this false, and the chained tests
    // below then skip each unlink, so none runs on an invalid descriptor.
    bool removed = folder >= 0;
    // A file that is already absent counts as removed, so a copy cut short can still be cleared
    // away.
    for (const QString &file : extensionFiles)
        removed = removed && (::unlinkat(folder, QFile::encodeName(file).constData(), 0) == 0 ||
                              errno == ENOENT);
    // AT_REMOVEDIR removes only an empty folder: anything else kept in there makes this step fail,
    // and the function returns false although the two files are gone.
    removed = removed && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
    const QString path = extensionsFolder + u'/' + uuid();
    if (folder >= 0)
        ::close(folder);
    if (parent >= 0)
        ::close(parent);
    if (!removed) {
        qCWarning(lcWorkspace,
                  "Cannot remove %s, which GNOME Shell loads instead of the installed copy of "
                  "Hushtone's extension",
                  qPrintable(path));
        return false;
    }
    qCInfo(lcWorkspace,
           "Removed Hushtone's GNOME Shell extension from %s: the installed copy serves every "
           "user",
           qPrintable(path));
    return true;
}

// Where an enabled extension stands, from what the running shell made of the files it
// loaded; files written since then are loaded at the shell's next start.
ShellExtensionState stateWhenEnabled(std::optional<int> loaded, bool filesReplaced,
                                     DisplaySession session)
{
    // Running wins even when files were replaced, since the copy loaded earlier goes on reporting
    // focus until the shell restarts. An empty optional equals none of the states, so an extension
    // that is not loaded falls through to the last return.
    if (loaded == enabledState)
        return ShellExtensionState::running;
    if (!filesReplaced &&
        (loaded == loadingState || loaded == initializedState || loaded == activatingState))
        return ShellExtensionState::starting;
    // With replaced files, the shell's error is about the old copy and says nothing of the new
    // one, so it is passed over and the user is told to restart or log in again.
    if (!filesReplaced && (loaded == errorState || loaded == outOfDateState)) {
        qCWarning(lcWorkspace, "GNOME Shell could not run Hushtone's extension (state %d)",
                  *loaded);
        return ShellExtensionState::failed;
    }
    // An X11 shell can restart without ending the session; under any other session the user has to
    // log in again.
    return session == DisplaySession::x11 ? ShellExtensionState::afterShellRestart
                                          : ShellExtensionState::afterRelogin;
}

} // namespace

namespace {

// Properties.Get returns its value wrapped in a variant, hence the two steps of unwrapping. "46.2"
// gives 46; an error reply, an empty reply or text that does not start with a number before the
// first dot gives none.
std::optional<int> shellMajorVersionOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QString version =
        qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
    bool isNumber = false;
    const int major = version.section(u'.', 0, 0).toInt(&isNumber);
    return isNumber ? std::optional(major) : std::nullopt;
}

// The arguments of Get are the interface and the property, and here the interface has the same
// name as the bus service. This has to stay below shellService, because constants in one file are
// initialised in the order they are written.
const QVariantList shellVersionProperty{shellService, QStringLiteral("ShellVersion")};

} // namespace

void askRunningShellMajorVersion(const QDBusConnection &bus, QObject *context,
                                 std::function<void(std::optional<int> major)> answered)
{
    callBoundedAsync(bus, shellService, shellPath,
                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                     shellVersionProperty, context,
                     [answered = std::move(answered)](const QDBusMessage &reply) {
                         answered(shellMajorVersionOf(reply));
                     });
}

bool shellExtensionEnabledInSettings()
{
    const GSettingsHandle settings = openShellSettings();
    // A null handle ends the test before either setting is read.
    return settings && enabledInSettings(settings.get()) &&
           !g_settings_get_boolean(settings.get(), userExtensionsOffKey);
}

void forgetDeclinedShellExtension(DefaultsStore &defaults)
{
    defaults.remove(QString::fromLatin1(declinedShellExtensionKey));
}

QString userShellExtensionsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/gnome-shell/extensions");
}

QStringList systemShellExtensionsFolders()
{
    // standardLocations() includes the user's own data folder. It is left out so that a copy in
    // the home is not taken for one installed for every user.
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QStringList folders;
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (folder != user)
            folders << folder + QStringLiteral("/gnome-shell/extensions");
    return folders;
}

// Goes through the conditions in order: shell on the bus, its version, the built-in files, GNOME's
// settings, the copies on disk, and last the user's consent. The first one that ends the matter
// returns a settled state. Only the final return leaves settled empty, which makes
// ensureShellExtension ask the shell to enable the extension.
ShellExtensionDecision decideShellExtension(const ShellExtensionFacts &facts,
                                            DefaultsStore &defaults,
                                            const ShellExtensionConsent &askForConsent,
                                            const ShellExtensionTarget &target)
{
    const auto settled = [](ShellExtensionState state) { return ShellExtensionDecision{state}; };
    if (!facts.shellOnBus)
        return settled(ShellExtensionState::notGnomeShell);
    const std::optional<int> shellMajor = facts.shellMajor;
    if (!shellMajor) {
        qCWarning(lcWorkspace, "GNOME Shell did not say its version; Hushtone's extension is "
                               "not installed");
        return settled(ShellExtensionState::failed);
    }
    if (*shellMajor < firstScriptShell) {
        qCWarning(lcWorkspace,
                  "Hushtone's GNOME Shell extension needs GNOME Shell %d or later; this is GNOME "
                  "Shell %d, so the frontmost application is followed only in an X11 session",
                  firstScriptShell, *shellMajor);
        return settled(ShellExtensionState::failed);
    }
    // Shell 46 gets the module form from the shell-45 folder, shell 42 the script form.
    const QString ours = *shellMajor >= firstModuleShell
                             ? QStringLiteral(":/gnome-shell-extension/shell-45/%1").arg(uuid())
                             : QStringLiteral(":/gnome-shell-extension/%1").arg(uuid());
    const std::optional<ExtensionMetadata> ourMetadata =
        readMetadata(ours + QStringLiteral("/metadata.json"));
    if (!ourMetadata) {
        qCCritical(lcWorkspace, "This build of Hushtone lacks its GNOME Shell extension");
        return settled(ShellExtensionState::failed);
    }
    if (!supports(*ourMetadata, *shellMajor)) {
        // GNOME Shell loads no extension that does not name its version, so installing it
        // would change nothing but the user's extension list.
        const int newest = newestShell(*ourMetadata);
        // Separates a shell that is too new from one that is merely not named. If the newest named
        // version is 48, shell 49 gives newerShell; if 45 and 47 are named but 46 is not, shell 46
        // gives failed.
        if (*shellMajor > newest) {
            qCWarning(lcWorkspace,
                      "GNOME Shell %d is newer than the newest version Hushtone's extension was "
                      "made for (%d). GNOME Shell does not load an extension that does not name "
                      "its version, so the frontmost application cannot be followed here until "
                      "Hushtone is updated",
                      *shellMajor, newest);
            return settled(ShellExtensionState::newerShell);
        }
        qCWarning(lcWorkspace,
                  "Hushtone's GNOME Shell extension does not fit this GNOME Shell (version %d)",
                  *shellMajor);
        return settled(ShellExtensionState::failed);
    }
    GSettingsHandle settings = openShellSettings();
    if (!settings) {
        qCWarning(lcWorkspace, "GNOME Shell's settings schema is not installed; cannot enable "
                               "Hushtone's extension");
        return settled(ShellExtensionState::failed);
    }
    // Tested before any copy is touched or any question asked, so the user's general switch leaves
    // everything as it is.
    if (g_settings_get_boolean(settings.get(), userExtensionsOffKey))
        return settled(ShellExtensionState::userExtensionsOff);

    // Read before the removal below, so it describes the copy in the home as it was found.
    const std::optional<ExtensionMetadata> installed =
        readMetadata(target.extensionsFolder + u'/' + uuid() + QStringLiteral("/metadata.json"));
    const bool packaged = hasSystemCopy(target.systemExtensionsFolders, *ourMetadata, *shellMajor);
    // The copy in the home goes only when a fitting system copy can take its place. The result is
    // true only if the removal succeeded, and is then passed on as replaced files, because what
    // the shell loaded was not the system copy.
    const bool userCopyRemoved = packaged &&
                                 QFileInfo::exists(target.extensionsFolder + u'/' + uuid()) &&
                                 removeUserCopy(target.extensionsFolder);
    // A newer copy in the home is kept as long as it fits: installed version 7 against 6 here
    // stays, but is overwritten with 6 when it does not name the running shell.
    const bool filesCurrent =
        packaged || (installed && installed->version >= ourMetadata->version &&
                     supports(*installed, *shellMajor));
    const std::optional<int> state = loadedState(facts.loaded);
    // A shell that has the extension on, or is turning it on, has it in its settings: this
    // process may not have seen the shell's write yet, and the user already agreed to it.
    const bool enabled =
        enabledInSettings(settings.get()) || state == enabledState || state == activatingState;

    if (enabled && filesCurrent)
        return settled(stateWhenEnabled(state, userCopyRemoved, target.session));
    // Agreed to at an earlier launch: keeping the extension current needs no new question.
    if (enabled) {
        if (!installFiles(ours, target.extensionsFolder))
            return settled(ShellExtensionState::failed);
        qCInfo(lcWorkspace, "Updated Hushtone's GNOME Shell extension to version %d",
               ourMetadata->version);
        // The shell's word is about the files before this update, so true keeps an old error or
        // loading state from being reported; an old copy that is still running does count as
        // running.
        return settled(stateWhenEnabled(state, true, target.session));
    }

    // Looked at only after the enabled case, so an extension the user has since turned on in GNOME
    // overrides an earlier refusal. A key that was never written counts as not declined.
    if (defaults.boolValue(QString::fromLatin1(declinedShellExtensionKey)).value_or(false))
        return settled(ShellExtensionState::declined);
    // Any state at all means that the shell knows the extension, so with current files it can be
    // enabled without a restart.
    const bool loadsNow = filesCurrent && state.has_value();
    // The argument says whether a new login is needed: true for files still to be written under
    // Wayland, false under X11, where restarting the shell is enough. The call may run an event
    // loop, so the caller checks its context afterwards.
    const std::optional<bool> answer =
        askForConsent(!loadsNow && target.session != DisplaySession::x11);
    if (!answer) {
        qCInfo(lcWorkspace, "The question about Hushtone's GNOME Shell extension went away "
                            "without an answer; it is asked again at the next launch");
        return settled(ShellExtensionState::unanswered);
    }
    if (!*answer) {
        qCInfo(lcWorkspace, "The user declined Hushtone's GNOME Shell extension");
        defaults.writeBool(QString::fromLatin1(declinedShellExtensionKey), true);
        return settled(ShellExtensionState::declined);
    }
    // The first write of extension files for a new user comes only after the consent. A system
    // copy makes filesCurrent true, so nothing is written to the home in that case.
    if (!filesCurrent && !installFiles(ours, target.extensionsFolder))
        return settled(ShellExtensionState::failed);
    // Stale files can reach this point only through a successful installFiles(), so !filesCurrent
    // is the same as "files were just written".
    return ShellExtensionDecision{std::nullopt, packaged, loadsNow, !filesCurrent};
}

bool finishEnablingShellExtension(const ShellExtensionDecision &decision, bool enabledByShell)
{
    // A shell that has not loaded the extension cannot enable it, so the id goes straight into the
    // settings, which the shell reads at its next start. This is also the way out when the call
    // failed or was answered with false.
    if (!enabledByShell) {
        const GSettingsHandle settings = openShellSettings();
        if (!settings || !enableInSettings(settings.get())) {
            qCWarning(lcWorkspace, "Cannot enable Hushtone's GNOME Shell extension: GNOME's "
                                   "settings refused the change");
            return false;
        }
    }
    if (decision.forEveryUser)
        qCInfo(lcWorkspace, "Enabled Hushtone's GNOME Shell extension installed for every user");
    else
        qCInfo(lcWorkspace, "Installed and enabled Hushtone's GNOME Shell extension");
    return true;
}

ShellExtensionState enabledShellExtensionState(const ShellExtensionDecision &decision,
                                               const std::optional<LoadedShellExtension> &loaded,
                                               DisplaySession session)
{
    // Unless the extension loads now, whatever the caller passes is dropped, and the result
    // depends on the session alone: afterShellRestart under X11, otherwise afterRelogin.
    return stateWhenEnabled(decision.loadsNow ? loadedState(loaded) : std::nullopt,
                            decision.filesReplaced, session);
}

// Fills in the user's real folders; the bus and the session keep the defaults of
// ShellExtensionTarget.
void ensureShellExtension(DefaultsStore &defaults, ShellExtensionConsent askForConsent,
                          QObject *context, std::function<void(ShellExtensionOutcome)> done)
{
    ShellExtensionTarget target;
    target.extensionsFolder = userShellExtensionsFolder();
    target.systemExtensionsFolders = systemShellExtensionsFolders();
    ensureShellExtension(defaults, std::move(askForConsent), context, std::move(done),
                         std::move(target));
}

void ensureShellExtension(DefaultsStore &defaults, ShellExtensionConsent askForConsent,
                          QObject *context, std::function<void(ShellExtensionOutcome)> done,
                          ShellExtensionTarget target)
{
    // Shared by the answers still to come; the question to the user runs an event loop in
    // which the context may go, so each step looks for it first.
    struct Setup {
        DefaultsStore &defaults;
        ShellExtensionConsent askForConsent;
        std::function<void(ShellExtensionOutcome)> done;
        ShellExtensionTarget target;
        QPointer<QObject> context;
        std::optional<int> shellMajor;
    };
    // Each callback holds a share of this, so it lives until the last of them is gone. The
    // QPointer turns null when the context is destroyed, whereas defaults is a plain reference and
    // must stay valid throughout.
    auto setup = std::make_shared<Setup>(
        Setup{defaults, std::move(askForConsent), std::move(done), std::move(target), context, {}});
    // The steps run as a chain, each started from the answer to the one before: facts, decision,
    // request to enable, and, only if the extension loads now, a second look at its state. Each
    // path that ends with the context alive calls done once.
    askShellExtensionFacts(setup->target.bus, context, [setup](const ShellExtensionFacts &facts) {
        setup->shellMajor = facts.shellMajor;
        const ShellExtensionDecision decision =
            decideShellExtension(facts, setup->defaults, setup->askForConsent, setup->target);
        // The context may have been destroyed while the question was open. The decision's own
        // effects, such as a stored refusal or installed files, remain, but the shell is not asked
        // to enable anything and done is not called.
        if (!setup->context)
            return;
        if (decision.settled) {
            setup->done({*decision.settled, setup->shellMajor});
            return;
        }
        callBoundedAsync(
            setup->target.bus, shellService, shellPath, extensionsInterface,
            QStringLiteral("EnableExtension"), {uuid()}, setup->context,
            [setup, decision](const QDBusMessage &reply) {
                // Only a proper reply whose first value is true counts. An error, an empty reply
                // or false all lead to the settings instead.
                const bool enabledByShell = reply.type() == QDBusMessage::ReplyMessage &&
                                            !reply.arguments().isEmpty() &&
                                            reply.arguments().constFirst().toBool();
                if (!finishEnablingShellExtension(decision, enabledByShell)) {
                    setup->done({ShellExtensionState::failed, setup->shellMajor});
                    return;
                }
                // The running shell has not loaded these files, so asking it again would tell
                // nothing about them.
                if (!decision.loadsNow) {
                    setup->done(
                        {enabledShellExtensionState(decision, std::nullopt, setup->target.session),
                         setup->shellMajor});
                    return;
                }
                // The state in the facts dates from before the extension was enabled, so it is
                // fetched anew.
                askLoadedShellExtension(
                    setup->target.bus, setup->context,
                    [setup, decision](const std::optional<LoadedShellExtension> &loaded) {
                        setup->done(
                            {enabledShellExtensionState(decision, loaded, setup->target.session),
                             setup->shellMajor});
                    });
            });
    });
}
