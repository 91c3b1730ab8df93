#include "platform/linux/DisplayFilterBackends.h"

#include "platform/linux/ElementaryMonochromeFilter.h"
#include "platform/linux/GnomeMagnifierFilter.h"
#include "platform/linux/HyprlandShaderFilter.h"
#include "platform/linux/KWinMonochromeFilter.h"
#include "platform/linux/RandrCtmFilter.h"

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
