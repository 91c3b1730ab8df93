/*
 * Finds an application's top processes: it collects the live processes that belong to the id, then
 * drops those whose parent is also in the set.
 */
#include "platform/linux/RunningProcesses.h"

#include "platform/linux/DesktopEntryIndex.h"
#include "platform/linux/ProcessFacts.h"

#include <QSet>

namespace {

std::optional<QString> applicationOfProcess(qint64 pid, const DesktopEntryIndex &entries)
{
    if (std::optional<QString> id = entries.idForExecutable(executableOf(pid).value_or(QString())))
        return id;
    return sandboxAppIdOf(pid);
}

} // namespace

QList<qint64> mainProcessesOf(const QString &bundleId, const DesktopEntryIndex &entries)
{
    QSet<qint64> matching;
    for (const qint64 pid : ownProcesses())
        if (applicationOfProcess(pid, entries) == bundleId && isProcessAlive(pid))
            matching.insert(pid);
    QList<qint64> main;
    // With 10 and its child 11 both matching, only 10 stays; an unknown parent counts as 0, which
    // keeps the process.
    for (const qint64 pid : std::as_const(matching))
        if (!matching.contains(parentOf(pid).value_or(0)))
            main.append(pid);
    // QSet has no fixed order, so sorting makes the result repeatable.
    std::sort(main.begin(), main.end());
    return main;
}
