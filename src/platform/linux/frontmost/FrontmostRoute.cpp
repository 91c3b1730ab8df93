// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/FrontmostRoute.h"

#include "platform/linux/desktop/WorkspaceLog.h"
#include "platform/linux/frontmost/FrontmostApplicationSource.h"
#include "platform/linux/frontmost/GnomeShellFocusSource.h"
#include "platform/linux/frontmost/KWinScriptSource.h"
#include "platform/linux/frontmost/WlrForeignToplevelSource.h"
#include "platform/linux/frontmost/X11ActiveWindowTracker.h"

#include <QStringList>
#include <QTimer>

namespace {

using Chosen = std::function<void(FrontmostRoute route)>;

// Logs the choice and packs it into the route, which takes over the source. The missing list holds
// the routes ruled out before this one; an empty list, as when the shell extension is taken,
// leaves out the second log line.
FrontmostRoute chosen(std::unique_ptr<FrontmostApplicationSource> source, const char *route,
                      const QStringList &missing)
{
    qCInfo(lcWorkspace, "The frontmost application is followed through %s", route);
    if (!missing.isEmpty())
        qCInfo(lcWorkspace, "Not available in this session: %s", qPrintable(missing.join("; ")));
    return {std::move(source), QString::fromLatin1(route), missing};
}

// The routes that need no answer from another program, tried in order once the shell and
// KWin have said no.
FrontmostRoute localRoute(const DesktopEntryIndex &entries, DisplaySession session,
                          QStringList missing)
{
    // A null source from create() counts as "not offered" and ends the search here: the X11
    // tracker is listed as missing without being built, and the route goes back with a null
    // source.
    if (session == DisplaySession::wayland) {
        if (std::unique_ptr<FrontmostApplicationSource> source =
                WlrForeignToplevelSource::create(entries))
            return chosen(std::move(source), "the compositor's foreign-toplevel list", missing);
        missing << QStringLiteral("the compositor's foreign-toplevel list (not offered)");
        missing << QStringLiteral("the X server's active window (a Wayland session)");
        qCInfo(lcWorkspace, "Not available in this session: %s", qPrintable(missing.join("; ")));
        return {nullptr, {}, missing};
    }
    // DisplaySession::none does not get this far, because chooseFrontmostRoute answers it itself.
    // This last route is taken without a further check.
    missing << QStringLiteral("the compositor's foreign-toplevel list (not a Wayland session)");
    return chosen(std::make_unique<X11ActiveWindowTracker>(entries), "the X server's active window",
                  missing);
}

// The answer may come after this function has returned, so the callback holds its own copies of
// the missing list and of done. The index is captured by reference and must outlive the answer.
// The lambda is mutable because it adds KWin to its copy of the list.
void tryKWin(const DesktopEntryIndex &entries, DisplaySession session, QObject *context,
             QStringList missing, const Chosen &done)
{
    KWinScriptSource::create(
        entries, context,
        [&entries, session, missing, done](std::unique_ptr<KWinScriptSource> source) mutable {
            if (source) {
                done(chosen(std::move(source), "Hushtone's KWin script", missing));
                return;
            }
            missing << QStringLiteral("Hushtone's KWin script (KWin is not running)");
            done(localRoute(entries, session, missing));
        });
}

} // namespace

void chooseFrontmostRoute(const DesktopEntryIndex &entries, DisplaySession session,
                          QObject *context, Chosen done)
{
    if (session == DisplaySession::none) {
        // The zero timer keeps the promise of a later turn even though there is nobody to ask, so
        // a caller never gets its answer inside the call. With context as receiver, the timer is
        // dropped when the context is destroyed.
        QTimer::singleShot(0, context, [done = std::move(done)] {
            done({nullptr, {}, {QStringLiteral("every route (no display session)")}});
        });
        return;
    }
    // The desktop's own shell knows exact ids under X11 too, so it comes first.
    GnomeShellFocusSource::create(
        entries, context,
        [&entries, session, context,
         done = std::move(done)](std::unique_ptr<GnomeShellFocusSource> source) {
            if (source) {
                done(chosen(std::move(source), "Hushtone's GNOME Shell extension", {}));
                return;
            }
            // The list starts with the shell's entry and grows by one for each route that says no,
            // so its order is the order of the attempts.
            tryKWin(entries, session, context,
                    {QStringLiteral("Hushtone's GNOME Shell extension (GNOME Shell or the "
                                    "extension is not running)")},
                    done);
        });
}
