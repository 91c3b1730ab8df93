// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SystemColorFilter.h"

#include "engine/SystemColorFilterLog.h"

namespace {
// The user knows a filter by its desktop's words, as the first-run step names it; a filter
// given without a search has only its own name.
QString chosenName(const QList<DisplayFilterCandidate> &candidates,
                   const DisplayFilterBackend &backend)
{
    for (const DisplayFilterCandidate &candidate : candidates) {
        if (!candidate.unavailable)
            return displayFilterName(candidate.kind);
    }
    return backend.name();
}
} // namespace

SystemColorFilter::SystemColorFilter(Resolver resolver) : m_resolver(std::move(resolver)) {}

SystemColorFilter::~SystemColorFilter() = default;

DisplayFilterBackend *SystemColorFilter::backend()
{
    std::call_once(m_resolvedOnce, [this] {
        DisplayFilterChoice choice = m_resolver ? m_resolver() : DisplayFilterChoice();
        m_resolved = std::move(choice.backend);
        m_candidates = std::move(choice.candidates);
        // Each filter passed over is named once, with why: where none is left, that is what
        // the user or a packager has to act on.
        for (const DisplayFilterCandidate &candidate : std::as_const(m_candidates)) {
            if (!candidate.unavailable)
                continue;
            if (m_resolved)
                qCInfo(lcSystemColorFilter, "Not using %s: %s",
                       qPrintable(displayFilterName(candidate.kind)), qPrintable(candidate.detail));
            else
                qCWarning(lcSystemColorFilter, "Cannot use %s: %s",
                          qPrintable(displayFilterName(candidate.kind)),
                          qPrintable(candidate.detail));
        }
        if (m_resolved)
            qCInfo(lcSystemColorFilter, "Using %s as the grayscale filter",
                   qPrintable(chosenName(m_candidates, *m_resolved)));
        else
            qCCritical(lcSystemColorFilter, "No grayscale filter is available on this desktop");
    });
    return m_resolved.get();
}

bool SystemColorFilter::setEnabled(bool enabled)
{
    DisplayFilterBackend *filter = backend();
    if (!filter)
        return false;
    filter->setEnabled(enabled);
    if (filter->isEnabled() == enabled)
        return true;
    qCCritical(lcSystemColorFilter, "The grayscale filter did not turn %s", enabled ? "on" : "off");
    return false;
}
