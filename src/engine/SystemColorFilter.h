// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterBackend.h"

#include <functional>
#include <memory>
#include <mutex>

// The only place that switches the desktop's grayscale filter. The backend is chosen once,
// at first use; without one every switch answers false.
class SystemColorFilter {
public:
    using Resolver = std::function<std::unique_ptr<DisplayFilterBackend>()>;

    explicit SystemColorFilter(Resolver resolver);
    ~SystemColorFilter();

    SystemColorFilter(const SystemColorFilter &) = delete;
    SystemColorFilter &operator=(const SystemColorFilter &) = delete;

    // Writes the state and reads it back; true only when the desktop reports the request.
    bool setEnabled(bool enabled);
    // Chooses the backend now, so that the first switch does not pay for finding it.
    void prepare() { backend(); }

private:
    DisplayFilterBackend *backend();

    Resolver m_resolver;
    std::once_flag m_resolvedOnce;
    std::unique_ptr<DisplayFilterBackend> m_resolved;
};
