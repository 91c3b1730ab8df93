// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/FrontmostRoute.h"

#include "platform/linux/desktop/WorkspaceLog.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"
#include "platform/linux/frontmost/GnomeShellFocusSource.h"
#include "platform/linux/frontmost/KWinScriptSource.h"
#include "platform/linux/frontmost/WlrForeignToplevelSource.h"
#include "platform/linux/frontmost/X11ActiveWindowTracker.h"

#include <QStringList>

namespace {

FrontmostRoute chosen(std::unique_ptr<FrontmostApplicationSource> source, const char *route,
                      const QStringList &missing)
{
    qCInfo(lcWorkspace, "The frontmost application is followed through %s", route);
    if (!missing.isEmpty())
        qCInfo(lcWorkspace, "Not available in this session: %s", qPrintable(missing.join("; ")));
    return {std::move(source), QString::fromLatin1(route), missing};
}

} // namespace

std::unique_ptr<FrontmostApplicationSource> chooseFrontmostSource(const DesktopEntryIndex &entries,
                                                                  DisplaySession session)
{
    return chooseFrontmostRoute(entries, session).source;
}

FrontmostRoute chooseFrontmostRoute(const DesktopEntryIndex &entries, DisplaySession session)
{
    if (session == DisplaySession::none)
        return {nullptr, {}, {QStringLiteral("every route (no display session)")}};
    // The desktop's own shell knows exact ids under X11 too, so it comes first.
    QStringList missing;
    if (std::unique_ptr<FrontmostApplicationSource> source = GnomeShellFocusSource::create(entries))
        return chosen(std::move(source), "Hushtone's GNOME Shell extension", missing);
    missing << QStringLiteral("Hushtone's GNOME Shell extension (GNOME Shell or the extension "
                              "is not running)");
    if (std::unique_ptr<FrontmostApplicationSource> source = KWinScriptSource::create(entries))
        return chosen(std::move(source), "Hushtone's KWin script", missing);
    missing << QStringLiteral("Hushtone's KWin script (KWin is not running)");
    if (session == DisplaySession::wayland) {
        if (std::unique_ptr<FrontmostApplicationSource> source =
                WlrForeignToplevelSource::create(entries))
            return chosen(std::move(source), "the compositor's foreign-toplevel list", missing);
        missing << QStringLiteral("the compositor's foreign-toplevel list (not offered)");
        missing << QStringLiteral("the X server's active window (a Wayland session)");
        qCInfo(lcWorkspace, "Not available in this session: %s", qPrintable(missing.join("; ")));
        return {nullptr, {}, missing};
    }
    missing << QStringLiteral("the compositor's foreign-toplevel list (not a Wayland session)");
    return chosen(std::make_unique<X11ActiveWindowTracker>(entries), "the X server's active window",
                  missing);
}
