#include "engine/SystemColorFilter.h"

#include "engine/SystemColorFilterLog.h"

SystemColorFilter::SystemColorFilter(Resolver resolve) : resolver(std::move(resolve)) {}

SystemColorFilter::~SystemColorFilter() = default;

DisplayFilterBackend *SystemColorFilter::backend()
{
    std::call_once(resolvedOnce, [this] {
        resolved = resolver ? resolver() : nullptr;
        if (resolved)
            qCInfo(lcSystemColorFilter, "Using the %s grayscale filter",
                   qPrintable(resolved->name()));
        else
            qCCritical(lcSystemColorFilter,
                       "MediaAccessibility color filter functions are unavailable");
    });
    return resolved.get();
}

bool SystemColorFilter::setEnabled(bool enabled)
{
    DisplayFilterBackend *filter = backend();
    if (!filter)
        return false;
    filter->setEnabled(enabled);
    if (filter->isEnabled() == enabled)
        return true;
    qCCritical(lcSystemColorFilter, "Color Filters did not turn %s", enabled ? "on" : "off");
    return false;
}
