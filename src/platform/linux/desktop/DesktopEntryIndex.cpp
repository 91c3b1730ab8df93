// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/desktop/DesktopEntryIndex.h"

#include <algorithm>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <limits>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

// Reads the installed desktop entries from GIO into hash tables and answers which entry a window
// class, a name or an executable belongs to. A rebuild ranks the entries by directory, then fills
// the tables in that order, so for ids and window classes the first entry stays. Programs follow
// another rule: a key claimed by two different entries is blanked and then answers nothing. GIO's
// change signal triggers a full rebuild, and the lookups read the tables without touching GIO.
QString entryId(GAppInfo *info)
{
    QString id = QString::fromUtf8(g_app_info_get_id(info));
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

QString stringKey(GDesktopAppInfo *info, const char *key)
{
    const GCharPtr value(g_desktop_app_info_get_string(info, key));
    return QString::fromUtf8(value.get());
}

// The program an Exec line runs: its first word, past an "env" that only sets variables.
QString programOfExec(const QString &exec)
{
    gchar **words = nullptr;
    if (exec.isEmpty() || !g_shell_parse_argv(exec.toUtf8().constData(), nullptr, &words, nullptr))
        return {};
    const GStrvPtr argv(words);
    // "env A=1 foo --bar" gives "foo": the first word sets afterEnv, "A=1" is skipped, and the
    // loop stops at the next word. A line with nothing after its variables gives an empty name.
    QString program;
    bool afterEnv = false;
    for (gchar **arg = argv.get(); *arg; ++arg) {
        const QString word = QString::fromUtf8(*arg);
        if (!afterEnv && QFileInfo(word).fileName() == QLatin1String("env")) {
            afterEnv = true;
            continue;
        }
        if (afterEnv && (word.contains(QLatin1Char('=')) || word.startsWith(QLatin1Char('-'))))
            continue;
        program = word;
        break;
    }
    return program;
}

QString canonicalProgramPath(const QString &program)
{
    // A program with a slash is resolved as a path, a bare name through PATH. The result has its
    // symbolic links resolved and is empty when the file does not exist.
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).canonicalFilePath();
    const GCharPtr found(g_find_program_in_path(program.toUtf8().constData()));
    return found ? QFileInfo(QString::fromUtf8(found.get())).canonicalFilePath() : QString();
}

// Remembers that the entry runs the program; a program two entries run names neither.
void claim(QHash<QString, QString> &index, const QString &key, const QString &id)
{
    if (key.isEmpty())
        return;
    // The same entry may claim a key twice, as TryExec and Exec often name one program. Once
    // blanked, a key stays blank, because an empty value differs from any id that claims it later.
    const auto existing = index.constFind(key);
    if (existing == index.constEnd())
        index.insert(key, id);
    else if (*existing != id)
        index.insert(key, QString());
}

// Where an entry's directory stands in the XDG order: the user's first, then the system's
// in the order XDG_DATA_DIRS lists them.
int directoryRank(GDesktopAppInfo *info)
{
    // An entry without a file ranks last, after those whose file lies outside the listed
    // directories.
    const char *file = g_desktop_app_info_get_filename(info);
    if (!file)
        return std::numeric_limits<int>::max();
    const QString path = QFile::decodeName(file);
    QStringList dirs{QString::fromUtf8(g_get_user_data_dir())};
    for (const gchar *const *dir = g_get_system_data_dirs(); *dir; ++dir)
        dirs.append(QString::fromUtf8(*dir));
    for (int rank = 0; rank < dirs.size(); ++rank) {
        // The trailing slash keeps a sibling such as "/usr/share/applications-old" from matching
        // "/usr/share/applications".
        if (path.startsWith(QDir::cleanPath(dirs[rank] + QStringLiteral("/applications")) + '/'))
            return rank;
    }
    return static_cast<int>(dirs.size());
}

// A missing key and a blanked one both read as empty, so both give none.
std::optional<QString> unique(const QHash<QString, QString> &index, const QString &key)
{
    const QString id = index.value(key);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex() : m_monitor(g_app_info_monitor_get())
{
    // The handler holds a bare pointer to this object, so the destructor has to disconnect it: the
    // monitor is shared and may live on.
    g_signal_connect(m_monitor.get(), "changed", G_CALLBACK(&DesktopEntryIndex::entriesChanged),
                     this);
    rebuild();
}

DesktopEntryIndex::~DesktopEntryIndex()
{
    g_signal_handlers_disconnect_by_data(m_monitor.get(), this);
}

void DesktopEntryIndex::entriesChanged(GAppInfoMonitor *, void *index)
{
    static_cast<DesktopEntryIndex *>(index)->rebuild();
}

void DesktopEntryIndex::rebuild()
{
    m_ids.clear();
    m_idsByLowerCase.clear();
    m_idsByStartupWmClass.clear();
    m_idsByProgramPath.clear();
    m_idsByProgramName.clear();

    GList *all = g_app_info_get_all();
    // The ranked list borrows its pointers from the GIO list, which is therefore freed after the
    // last use below.
    QList<std::pair<int, GDesktopAppInfo *>> ranked;
    for (GList *item = all; item; item = item->next) {
        if (G_IS_DESKTOP_APP_INFO(item->data))
            ranked.append(
                {directoryRank(G_DESKTOP_APP_INFO(item->data)), G_DESKTOP_APP_INFO(item->data)});
    }
    // Where two entries declare the same class or program, the one in the directory that
    // takes precedence wins, as it does for ids.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[rank, info] : ranked) {
        const QString id = entryId(G_APP_INFO(info));
        if (id.isEmpty())
            continue;
        m_ids.insert(id);
        // The value already stored wins over the new id: after "Foo", a lower-ranked "foo" leaves
        // the key "foo" pointing at "Foo".
        m_idsByLowerCase.insert(id.toLower(), m_idsByLowerCase.value(id.toLower(), id));
        if (const char *wmClass = g_desktop_app_info_get_startup_wm_class(info);
            wmClass && *wmClass && !m_idsByStartupWmClass.contains(QString::fromUtf8(wmClass)))
            m_idsByStartupWmClass.insert(QString::fromUtf8(wmClass), id);
        addProgram(id, stringKey(info, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC));
        addProgram(id, programOfExec(stringKey(info, G_KEY_FILE_DESKTOP_KEY_EXEC)));
    }
    g_list_free_full(all, g_object_unref);
}

void DesktopEntryIndex::addProgram(const QString &id, const QString &program)
{
    if (program.isEmpty())
        return;
    const QString path = canonicalProgramPath(program);
    claim(m_idsByProgramPath, path, id);
    // The name is claimed even when the program was not found and its path is empty.
    claim(m_idsByProgramName, QFileInfo(program).fileName(), id);
    // A link is known by both names: if "foo" leads to "foo-2", the entry claims "foo" and
    // "foo-2".
    if (!path.isEmpty() && QFileInfo(path).fileName() != QFileInfo(program).fileName())
        claim(m_idsByProgramName, QFileInfo(path).fileName(), id);
}

bool DesktopEntryIndex::contains(const QString &id) const
{
    return m_ids.contains(id);
}

std::optional<QString> DesktopEntryIndex::idForStartupWmClass(const QString &wmClass) const
{
    if (const auto found = m_idsByStartupWmClass.constFind(wmClass);
        found != m_idsByStartupWmClass.constEnd())
        return *found;
    return std::nullopt;
}

std::optional<QString> DesktopEntryIndex::idForName(const QString &name) const
{
    if (name.isEmpty())
        return std::nullopt;
    if (m_ids.contains(name))
        return name;
    if (const auto found = m_idsByLowerCase.constFind(name.toLower());
        found != m_idsByLowerCase.constEnd())
        return *found;
    return std::nullopt;
}

std::optional<QString> DesktopEntryIndex::idForExecutable(const QString &path) const
{
    if (path.isEmpty())
        return std::nullopt;
    // A path that several entries share ends the search here with none; falling through to the
    // file name could pick an entry the path has already shown to be ambiguous.
    if (m_idsByProgramPath.contains(path))
        return unique(m_idsByProgramPath, path);
    return unique(m_idsByProgramName, QFileInfo(path).fileName());
}
