#include "engine/SystemColorFilter.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcFilter, "SystemColorFilter")
}

SystemColorFilter::SystemColorFilter(Resolver resolve) : resolver(std::move(resolve)) {}

SystemColorFilter::~SystemColorFilter() = default;

DisplayFilterBackend *SystemColorFilter::backend()
{
    std::call_once(resolvedOnce, [this] {
        resolved = resolver ? resolver() : nullptr;
        if (resolved)
            qCInfo(lcFilter, "Using the %s grayscale filter", qPrintable(resolved->name()));
        else
            qCCritical(lcFilter, "MediaAccessibility color filter functions are unavailable");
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
    qCCritical(lcFilter, "Color Filters did not turn %s", enabled ? "on" : "off");
    return false;
}
