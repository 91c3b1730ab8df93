// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/SystemColorFilter.h"

#include "engine/SystemColorFilterLog.h"

SystemColorFilter::SystemColorFilter(Resolver resolver) : m_resolver(std::move(resolver)) {}

SystemColorFilter::~SystemColorFilter() = default;

DisplayFilterBackend *SystemColorFilter::backend()
{
    std::call_once(m_resolvedOnce, [this] {
        m_resolved = m_resolver ? m_resolver() : nullptr;
        if (m_resolved)
            qCInfo(lcSystemColorFilter, "Using the %s grayscale filter",
                   qPrintable(m_resolved->name()));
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
