// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/desktop/DesktopEntryLookup.h"

#include "platform/linux/common/GLibPtr.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// Every spelling of the id's path below an applications folder: each "-" may stand for a
// folder boundary. Ids with more dashes than this are looked up as they are written, so that
// a hostile id cannot ask for thousands of names.
constexpr int mostFolderDashes = 6;

QStringList relativePaths(const QString &desktopFileId)
{
    QStringList paths{desktopFileId};
    QList<qsizetype> dashes;
    for (qsizetype at = desktopFileId.indexOf(u'-'); at >= 0;
         at = desktopFileId.indexOf(u'-', at + 1))
        dashes.append(at);
    if (dashes.size() > mostFolderDashes)
        return paths;
    for (quint32 mask = 1; mask < (1u << dashes.size()); ++mask) {
        QString path = desktopFileId;
        for (qsizetype i = 0; i < dashes.size(); ++i) {
            if (mask & (1u << i))
                path[dashes[i]] = u'/';
        }
        // Not where a folder or the file would have an empty name.
        if (!path.startsWith(u'/') && !path.contains(QLatin1String("//")) &&
            !path.endsWith(QLatin1String("/.desktop")))
            paths.append(path);
    }
    return paths;
}

bool isProgramFound(const gchar *program)
{
    return GCharPtr(g_find_program_in_path(program)) != nullptr;
}

// GIO's own test of a desktop file before it makes an application of it.
enum class EntryKind { notAnApplication, application, hiddenApplication };

EntryKind kindOf(const QString &path)
{
    const GKeyFilePtr keys(g_key_file_new());
    if (!g_key_file_load_from_file(keys.get(), QFile::encodeName(path).constData(), G_KEY_FILE_NONE,
                                   nullptr))
        return EntryKind::notAnApplication;
    const GCharPtr start(g_key_file_get_start_group(keys.get()));
    if (!start || g_strcmp0(start.get(), G_KEY_FILE_DESKTOP_GROUP) != 0)
        return EntryKind::notAnApplication;
    const auto text = [&keys](const gchar *key) {
        return GCharPtr(g_key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP, key, nullptr));
    };
    if (g_strcmp0(text(G_KEY_FILE_DESKTOP_KEY_TYPE).get(), G_KEY_FILE_DESKTOP_TYPE_APPLICATION) !=
        0)
        return EntryKind::notAnApplication;
    if (const GCharPtr tryExec = text(G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
        tryExec && *tryExec && !isProgramFound(tryExec.get()))
        return EntryKind::notAnApplication;
    if (const GCharPtr exec = text(G_KEY_FILE_DESKTOP_KEY_EXEC); exec && *exec) {
        gchar **argv = nullptr;
        if (!g_shell_parse_argv(exec.get(), nullptr, &argv, nullptr))
            return EntryKind::notAnApplication;
        const GStrvPtr words(argv);
        if (!isProgramFound(words.get()[0]))
            return EntryKind::notAnApplication;
    }
    const bool hidden = g_key_file_get_boolean(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                               G_KEY_FILE_DESKTOP_KEY_HIDDEN, nullptr);
    return hidden ? EntryKind::hiddenApplication : EntryKind::application;
}

QStringList applicationFolders()
{
    QStringList folders{QFile::decodeName(g_get_user_data_dir()) + QStringLiteral("/applications")};
    for (const gchar *const *dir = g_get_system_data_dirs(); *dir; ++dir)
        folders.append(QFile::decodeName(*dir) + QStringLiteral("/applications"));
    return folders;
}

} // namespace

std::optional<QString> locateDesktopEntry(const QString &desktopFileId)
{
    const QStringList paths = relativePaths(desktopFileId);
    for (const QString &folder : applicationFolders()) {
        for (const QString &relative : paths) {
            const QString path = folder + u'/' + relative;
            if (!QFileInfo(path).isFile())
                continue;
            switch (kindOf(path)) {
            case EntryKind::application:
                return path;
            case EntryKind::hiddenApplication:
                return std::nullopt;
            case EntryKind::notAnApplication:
                break;
            }
            // One file per folder stands for the id; a broken one gives way to the next folder.
            break;
        }
    }
    return std::nullopt;
}
