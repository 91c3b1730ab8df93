// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/DisplayFilterBackends.h"

#include "platform/linux/filters/ElementaryMonochromeFilter.h"
#include "platform/linux/filters/GnomeMagnifierFilter.h"
#include "platform/linux/filters/HyprlandShaderFilter.h"
#include "platform/linux/filters/KWinMonochromeFilter.h"
#include "platform/linux/filters/RandrCtmFilter.h"

std::unique_ptr<DisplayFilterBackend> resolveDisplayFilterBackend(DefaultsStore &store)
{
    // The desktops' own filters come first: they survive mode changes and are what the user
    // sees in the desktop's settings. The output matrix is the fallback for plain Xorg.
    if (auto gnome = GnomeMagnifierFilter::create(store))
        return gnome;
    if (auto elementary = ElementaryMonochromeFilter::create(store))
        return elementary;
    if (auto kwin = KWinMonochromeFilter::create(store))
        return kwin;
    if (auto hyprland = HyprlandShaderFilter::create(store))
        return hyprland;
    return RandrCtmFilter::create();
}
