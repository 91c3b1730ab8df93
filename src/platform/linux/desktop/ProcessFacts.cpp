// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/desktop/ProcessFacts.h"

#include "platform/linux/common/GLibPtr.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <limits>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answers questions about local processes by reading small files under /proc and parsing their
// text. The sandbox lookup tries the Flatpak info file first and falls back to the unit names in
// the cgroup path; the liveness and parent checks share one splitter for the stat line. No result
// is kept between calls, so an answer is a snapshot: a process may end, or its pid be reused,
// before the caller acts on it. A file that cannot be read yields empty bytes, which the parsers
// turn into no answer.
QString procPath(qint64 pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files in /proc report a size of 0, so the read is bounded by a fixed 64 KiB instead of the
    // file's size; anything longer is cut off.
    return file.read(64 * 1024);
}

// The fields of /proc/<pid>/stat after "pid (name)", state first; the name may hold any
// character, so the fields start after its last parenthesis.
std::optional<QList<QByteArray>> statFieldsAfterName(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QByteArray stat = readSmallFile(procPath(pid, "stat"));
    // For "42 (a) b) S 1 42" the last parenthesis is at index 8, so the fields start at index 10
    // and split into "S", "1", "42".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return std::nullopt;
    return stat.mid(close + 2).trimmed().split(' ');
}

// "app-flatpak-org.gnome.Calculator-12345.scope": the instance number follows the id.
std::optional<QString> flatpakScopeId(const QByteArray &unit)
{
    static const QByteArray prefix = "app-flatpak-";
    static const QByteArray suffix = ".scope";
    if (!unit.startsWith(prefix) || !unit.endsWith(suffix))
        return std::nullopt;
    QByteArray id = unit.mid(prefix.size(), unit.size() - prefix.size() - suffix.size());
    // Only a numeric tail is cut: "org.gnome.Calculator-12345" loses "-12345", while an id with a
    // dash of its own, such as "org.example.my-app", stays whole.
    const qsizetype dash = id.lastIndexOf('-');
    if (dash > 0) {
        bool isNumber = false;
        id.mid(dash + 1).toULongLong(&isNumber);
        if (isNumber)
            id.truncate(dash);
    }
    if (id.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(id);
}

// "snap.firefox.firefox.<uuid>.scope": snap and app names hold no dots; the entry the
// snap exports is "<snap>_<app>".
std::optional<QString> snapScopeId(const QByteArray &unit)
{
    if (!unit.startsWith("snap.") || !unit.endsWith(".scope"))
        return std::nullopt;
    const QList<QByteArray> parts = unit.split('.');
    // Four parts are the least that hold both names, as in "snap.a.b.scope"; the firefox unit
    // above gives "firefox_firefox".
    if (parts.size() < 4 || parts[1].isEmpty() || parts[2].isEmpty())
        return std::nullopt;
    return QString::fromUtf8(parts[1] + '_' + parts[2]);
}

} // namespace

std::optional<QString> sandboxAppIdFromCgroup(const QByteArray &cgroup)
{
    for (const QByteArray &line : cgroup.split('\n')) {
        // "hierarchy:controllers:path"; the innermost unit is the one the process is in.
        const QList<QByteArray> fields = line.split(':');
        // A cgroup v2 line such as "0::/user.slice/x.scope" still has three fields, the middle one
        // empty; the blank piece after the final newline has one and is skipped.
        if (fields.size() < 3)
            continue;
        const QList<QByteArray> units = fields.last().split('/');
        for (auto unit = units.crbegin(); unit != units.crend(); ++unit) {
            if (std::optional<QString> id = flatpakScopeId(*unit))
                return id;
            if (std::optional<QString> id = snapScopeId(*unit))
                return id;
        }
    }
    return std::nullopt;
}

std::optional<QString> sandboxAppIdFromFlatpakInfo(const QByteArray &flatpakInfo)
{
    const GKeyFilePtr keys(g_key_file_new());
    if (!g_key_file_load_from_data(keys.get(), flatpakInfo.constData(),
                                   static_cast<gsize>(flatpakInfo.size()), G_KEY_FILE_NONE,
                                   nullptr))
        return std::nullopt;
    // The returned string is newly allocated and owned here; it is null when the group or the key
    // is absent.
    const GCharPtr name(g_key_file_get_string(keys.get(), "Application", "name", nullptr));
    if (!name || !*name)
        return std::nullopt;
    return QString::fromUtf8(name.get());
}

std::optional<QString> sandboxAppIdOf(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    // The "root" link leads into the process's own file system, so this finds the file as the
    // sandbox sees it. Without one the result is empty and the cgroup decides, which is how Snap
    // processes are recognised.
    const QByteArray flatpakInfo = readSmallFile(procPath(pid, "root/.flatpak-info"));
    if (!flatpakInfo.isEmpty())
        if (std::optional<QString> id = sandboxAppIdFromFlatpakInfo(flatpakInfo))
            return id;
    return sandboxAppIdFromCgroup(readSmallFile(procPath(pid, "cgroup")));
}

std::optional<QString> executableOf(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QString path = QFileInfo(procPath(pid, "exe")).canonicalFilePath();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool isProcessAlive(qint64 pid)
{
    // The upper bound keeps the cast below from wrapping to another process: 4294967297 would
    // become 1. Zero and negative values would address process groups in kill.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
    // belongs to someone else.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    const std::optional<QList<QByteArray>> fields = statFieldsAfterName(pid);
    if (!fields || fields->isEmpty())
        return false;
    // A zombie still answers kill, so the state letter has to tell it from a running process.
    const QByteArray &state = fields->first();
    return state != "Z" && state != "X";
}

std::optional<qint64> parentOf(qint64 pid)
{
    const std::optional<QList<QByteArray>> fields = statFieldsAfterName(pid);
    if (!fields || fields->size() < 2)
        return std::nullopt;
    bool ok = false;
    // Field 0 is the state and field 1 the parent's pid.
    const qint64 parent = fields->at(1).toLongLong(&ok);
    return ok ? std::optional(parent) : std::nullopt;
}

QList<qint64> ownProcesses()
{
    QList<qint64> pids;
    const uid_t me = getuid();
    DIR *proc = opendir("/proc");
    if (!proc)
        return pids;
    while (const dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        // Names such as "self" parse to 0, and a name with anything after its digits leaves end
        // short of the terminator; both are skipped.
        if (pid <= 0 || *end != '\0')
            continue;
        struct stat owner {};
        // A process that ended since readdir listed it fails the stat and is left out.
        if (fstatat(dirfd(proc), entry->d_name, &owner, 0) == 0 && owner.st_uid == me)
            pids.append(pid);
    }
    closedir(proc);
    return pids;
}
