/*
 * Works out which application a window belongs to by trying its clues in turn until one leads to a
 * known desktop entry. The ids the window states itself come first, then the sandbox id of its
 * process, the WM_CLASS halves and finally the executable.
 */
#include "platform/linux/WindowApplication.h"

#include "BuildConfig.h"
#include "platform/linux/DesktopEntryIndex.h"
#include "platform/linux/ProcessFacts.h"

#include <QCoreApplication>

namespace {

std::optional<QString> installed(const DesktopEntryIndex &entries, QString id)
{
    // The index is asked without the suffix: "org.foo.desktop" becomes "org.foo".
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(8);
    // An id without an entry counts as no answer, so resolveId moves on to the next clue.
    if (id.isEmpty() || !entries.contains(id))
        return std::nullopt;
    return id;
}

std::optional<QString> matchWmClass(const DesktopEntryIndex &entries, const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // An entry that declares this class outright wins over one that merely matches by name.
    if (std::optional<QString> id = entries.idForStartupWmClass(name))
        return id;
    return entries.idForName(name);
}

std::optional<QString> resolveId(const WindowFacts &facts, const DesktopEntryIndex &entries)
{
    if (std::optional<QString> id = installed(entries, facts.gtkApplicationId))
        return id;
    if (std::optional<QString> id = installed(entries, facts.kdeDesktopFile))
        return id;
    if (facts.pid)
        if (std::optional<QString> sandboxId = sandboxAppIdOf(*facts.pid))
            if (std::optional<QString> id = installed(entries, *sandboxId))
                return id;
    if (std::optional<QString> id = matchWmClass(entries, facts.wmInstance))
        return id;
    if (std::optional<QString> id = matchWmClass(entries, facts.wmClass))
        return id;
    if (facts.pid)
        if (std::optional<QString> program = executableOf(*facts.pid))
            return entries.idForExecutable(*program);
    return std::nullopt;
}

} // namespace

RunningApplication applicationOfWindow(const WindowFacts &facts, const DesktopEntryIndex &entries)
{
    RunningApplication application;
    // 0 stands for an unknown process.
    application.pid = facts.pid.value_or(0);
    // Our own windows skip the lookup, so they are recognised even without an installed desktop
    // entry.
    if (facts.pid && *facts.pid == QCoreApplication::applicationPid())
        application.bundleId = QString::fromUtf8(BuildConfig::appId);
    else
        application.bundleId = resolveId(facts, entries);
    return application;
}
