// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help/Diagnostics.h"

#include "browsers/BrowserWatcher.h"
#include "engine/ColorFilterController.h"
#include "engine/SystemColorFilter.h"
#include "platform/Workspace.h"
#include "ui/ViewContext.h"

namespace {

// Takes a snapshot of the running program and turns it into text in two separate steps. of() reads
// the workspace, the filter and the browser watcher into plain values, and text() formats those
// values without touching the program again. Browser access is put into words while gathering,
// whereas the following state and the filter candidates stay typed until the text is built.
QString accessInWords(const std::optional<Access> &access)
{
    if (!access)
        return QStringLiteral("not checked yet");
    switch (access->kind) {
    case Access::Kind::granted:
        return QStringLiteral("front tab readable");
    case Access::Kind::denied:
        return QStringLiteral("refused by the user");
    case Access::Kind::needsConsent:
        return QStringLiteral("not asked yet");
    case Access::Kind::unavailable:
        return QStringLiteral("unavailable (status %1)").arg(qint64(access->code));
    }
    return {};
}

QString followingInWords(FrontmostFollowing following)
{
    switch (following) {
    case FrontmostFollowing::following:
        return QStringLiteral("followed");
    case FrontmostFollowing::needsShellExtension:
        return QStringLiteral("not followed: Hushtone's GNOME Shell extension is not running");
    case FrontmostFollowing::afterRelogin:
        return QStringLiteral("not followed until the next login, when GNOME starts "
                              "Hushtone's extension");
    case FrontmostFollowing::unsupported:
        return QStringLiteral("not followed: this desktop offers no way");
    }
    return {};
}

// Covers an unset environment variable as well as a missing version, since of() stores both as
// empty strings.
QString orUnknown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("(not set)") : value;
}

} // namespace

Diagnostics Diagnostics::of(ViewContext &context)
{
    Diagnostics facts;
    facts.version = context.workspace.ownApplication().version.value_or(QString());
    facts.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.following = context.workspace.frontmostFollowing();
    facts.frontmostRoute = context.workspace.frontmostRouteFacts();
    SystemColorFilter &filter = context.controller.filter();
    facts.filterAvailable = filter.isAvailable();
    facts.filters = filter.candidates();
    const auto &access = context.browsers.access();
    const QList<Browser> installed = context.browsers.installedBrowsers();
    for (const Browser &browser : installed) {
        // A browser without an entry is passed on as nullopt and reads "not checked yet", which
        // differs from an entry of needsConsent, "not asked yet".
        const auto known = access.constFind(browser.bundleId);
        facts.browsers.append(
            {browser.name,
             accessInWords(known == access.constEnd() ? std::nullopt : std::optional(*known))});
    }
    return facts;
}

QString Diagnostics::text() const
{
    QStringList lines;
    lines << QStringLiteral("Hushtone %1").arg(orUnknown(version));
    lines << QStringLiteral("Desktop: %1; session: %2")
                 .arg(orUnknown(desktop), orUnknown(sessionType));
    lines << QStringLiteral("Application in front: %1").arg(followingInWords(following));
    for (const QString &fact : frontmostRoute)
        lines << QStringLiteral("  ") + fact;
    QString chosen = QStringLiteral("none");
    if (filterAvailable) {
        // The first candidate not marked unavailable gives the name, so the order of the list
        // matters: with the first unavailable and the next two usable, the second is named.
        // "found" remains for a filter that reports itself available while no candidate is usable,
        // such as an empty list.
        const auto found =
            std::find_if(filters.cbegin(), filters.cend(),
                         [](const DisplayFilterCandidate &filter) { return !filter.unavailable; });
        chosen = found == filters.cend() ? QStringLiteral("found") : displayFilterName(found->kind);
    }
    lines << QStringLiteral("Grayscale filter: %1").arg(chosen);
    // Runs whether or not a filter was chosen, so the reasons also appear under "none". Usable
    // candidates after the chosen one are not mentioned.
    for (const DisplayFilterCandidate &filter : filters)
        if (filter.unavailable)
            lines << QStringLiteral("  not used: %1 (%2)")
                         .arg(displayFilterName(filter.kind), filter.detail);
    if (browsers.isEmpty())
        lines << QStringLiteral("Browsers: none of the supported ones found");
    for (const BrowserState &browser : browsers)
        lines << QStringLiteral("Browser: %1, %2").arg(browser.name, browser.access);
    // join() puts breaks only between lines; the last one is added so the text ends with a
    // newline.
    return lines.join(u'\n') + u'\n';
}
