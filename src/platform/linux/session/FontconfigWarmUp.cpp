// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/session/FontconfigWarmUp.h"

#include <fontconfig/fontconfig.h>

FontconfigWarmUp::FontconfigWarmUp()
    // Two threads initialising fontconfig at once would each read everything and keep one;
    // whoever reads fonts next waits for this instead (see wait()).
    : m_ready(std::async(std::launch::async, [] { FcInit(); }).share())
{}

void FontconfigWarmUp::wait() const
{
    m_ready.wait();
}
