// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/DisplayFilterBackends.h"

#include "platform/linux/filters/ElementaryMonochromeFilter.h"
#include "platform/linux/filters/GnomeMagnifierFilter.h"
#include "platform/linux/filters/HyprlandShaderFilter.h"
#include "platform/linux/filters/KWinMonochromeFilter.h"
#include "platform/linux/filters/RandrCtmFilter.h"

namespace {

// Adds what was found to the choice; true when it was a filter, which ends the search.
template <class Filter>
bool take(DisplayFilterChoice &choice, DisplayFilterKind kind, FilterProbe<Filter> probe)
{
    if (probe.filter) {
        choice.backend = std::move(probe.filter);
        choice.candidates.append({kind, std::nullopt, {}});
        return true;
    }
    choice.candidates.append({kind, probe.unavailable, std::move(probe.detail)});
    return false;
}

} // namespace

DisplayFilterChoice chooseDisplayFilter(DefaultsStore &store)
{
    // The desktops' own filters come first: they survive mode changes and are what the user
    // sees in the desktop's settings. The output matrix is the fallback for plain Xorg.
    DisplayFilterChoice choice;
    if (take(choice, DisplayFilterKind::gnomeColorEffects, GnomeMagnifierFilter::probe(store)))
        return choice;
    if (take(choice, DisplayFilterKind::elementaryMonochrome,
             ElementaryMonochromeFilter::probe(store)))
        return choice;
    if (take(choice, DisplayFilterKind::kwinColorBlindnessCorrection,
             KWinMonochromeFilter::probe(store)))
        return choice;
    if (take(choice, DisplayFilterKind::hyprlandScreenShader, HyprlandShaderFilter::probe(store)))
        return choice;
    take(choice, DisplayFilterKind::xServerColorMatrix, RandrCtmFilter::probe());
    return choice;
}

std::unique_ptr<DisplayFilterBackend> resolveDisplayFilterBackend(DefaultsStore &store)
{
    return chooseDisplayFilter(store).backend;
}
