// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/desktop/RunningProcesses.h"

#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/ProcessFacts.h"

#include <climits>
#include <cstdio>
#include <QFile>
#include <QSet>
#include <unistd.h>

namespace {

// The program a process runs as the kernel names it: already resolved, so no further
// lookups are needed; one system call, since this runs for every process of the user.
QString programOf(qint64 pid)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%lld/exe", static_cast<long long>(pid));
    char target[PATH_MAX];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(target, length));
    // A program replaced on disk since it started (an upgrade) still counts as itself.
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return path;
}

// Inside a Flatpak or Snap sandbox the program lives below the sandbox's own tree; only
// those processes are worth the sandbox's files.
bool mayBeSandboxed(const QString &program)
{
    return program.startsWith(QLatin1String("/app/")) ||
           program.startsWith(QLatin1String("/snap/"));
}

std::optional<QString> applicationOfProcess(qint64 pid, const DesktopEntryIndex &entries)
{
    const QString program = programOf(pid);
    if (program.isEmpty())
        return std::nullopt;
    if (std::optional<QString> id = entries.idForExecutable(program))
        return id;
    return mayBeSandboxed(program) ? sandboxAppIdOf(pid) : std::nullopt;
}

} // namespace

QList<qint64> mainProcessesOf(const QString &bundleId, const DesktopEntryIndex &entries)
{
    QSet<qint64> matching;
    for (const qint64 pid : ownProcesses())
        if (applicationOfProcess(pid, entries) == bundleId && isProcessAlive(pid))
            matching.insert(pid);
    QList<qint64> main;
    for (const qint64 pid : std::as_const(matching))
        if (!matching.contains(parentOf(pid).value_or(0)))
            main.append(pid);
    std::sort(main.begin(), main.end());
    return main;
}
