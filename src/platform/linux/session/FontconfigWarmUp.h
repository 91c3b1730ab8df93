// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <future>

// Fontconfig parses its configuration and maps the cache of every font folder the first time a
// process asks it anything: milliseconds that need no window system, and that the font database
// would otherwise spend after QApplication is made. This reads them on a thread of its own from
// construction on, so that they overlap QApplication's own start.
class FontconfigWarmUp {
public:
    FontconfigWarmUp();

    FontconfigWarmUp(const FontconfigWarmUp &) = delete;
    FontconfigWarmUp &operator=(const FontconfigWarmUp &) = delete;

    // Until fontconfig is ready. Any thread may wait; the destructor waits too.
    void wait() const;

private:
    std::shared_future<void> m_ready;
};
