#include "platform/linux/DisplayFilterBackends.h"

std::unique_ptr<DisplayFilterBackend> resolveDisplayFilterBackend(DefaultsStore &)
{
    return nullptr;
}
