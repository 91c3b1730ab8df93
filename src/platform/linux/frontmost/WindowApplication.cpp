// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/WindowApplication.h"

#include "BuildConfig.h"
#include "platform/linux/desktop/DesktopEntryIndex.h"
#include "platform/linux/desktop/ProcessFacts.h"

#include <QCoreApplication>

namespace {

// Finds the desktop entry behind a window by trying its evidence in a fixed order and stopping at
// the first match. Ids stated by the window or its sandbox count only if the index contains them,
// while WM_CLASS and the executable are looked up through the index. Process lookups need a known
// pid. The program's own windows skip the search.
QString withoutSuffix(QString id)
{
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    return id;
}

std::optional<QString> installed(const DesktopEntryIndex &entries, const QString &claim)
{
    // The suffix goes before the lookup and stays off the result: "foo.desktop" is looked up and
    // returned as "foo".
    const QString id = withoutSuffix(claim);
    if (id.isEmpty() || !entries.contains(id))
        return std::nullopt;
    return id;
}

std::optional<QString> matchWmClass(const DesktopEntryIndex &entries, const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // An entry that declares this window class wins over one that merely matches by name.
    if (std::optional<QString> id = entries.idForStartupWmClass(name))
        return id;
    return entries.idForName(name);
}

std::optional<QString> resolveId(const WindowFacts &facts, const DesktopEntryIndex &entries)
{
    if (std::optional<QString> id = installed(entries, facts.shellAppId))
        return id;
    if (std::optional<QString> id = installed(entries, facts.gtkApplicationId))
        return id;
    if (std::optional<QString> id = installed(entries, facts.kdeDesktopFile))
        return id;
    if (facts.pid)
        if (std::optional<QString> sandboxId = sandboxAppIdOf(*facts.pid))
            if (std::optional<QString> id = installed(entries, *sandboxId))
                return id;
    // The instance half is tried in full, by class and by name, before the class half gets its
    // turn.
    if (std::optional<QString> id = matchWmClass(entries, facts.wmInstance))
        return id;
    if (std::optional<QString> id = matchWmClass(entries, facts.wmClass))
        return id;
    // Last resort, so its result is returned even when it is empty.
    if (facts.pid)
        if (std::optional<QString> program = executableOf(*facts.pid))
            return entries.idForExecutable(*program);
    return std::nullopt;
}

// Wayland routes may know no process, only the id the program gives its own windows; the
// program's own windows count as its own even where its desktop entry is not installed.
bool isOwnWindow(const WindowFacts &facts)
{
    // A known pid settles the question alone: a matching app id from another process does not
    // count as own.
    if (facts.pid)
        return *facts.pid == QCoreApplication::applicationPid();
    const QString own = QString::fromUtf8(BuildConfig::appId);
    return withoutSuffix(facts.shellAppId) == own || withoutSuffix(facts.gtkApplicationId) == own;
}

} // namespace

RunningApplication applicationOfWindow(const WindowFacts &facts, const DesktopEntryIndex &entries)
{
    RunningApplication application;
    // 0 stands for an unknown process.
    application.pid = facts.pid.value_or(0);
    if (isOwnWindow(facts))
        application.bundleId = QString::fromUtf8(BuildConfig::appId);
    else
        application.bundleId = resolveId(facts, entries);
    return application;
}
