// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DisplayFilterChoice.h"

#include <functional>
#include <memory>
#include <mutex>

// The only place that switches the desktop's grayscale filter. The backend is chosen once,
// at first use; without one every switch answers false. Any thread may switch; the choice is
// made once whichever thread asks first.
class SystemColorFilter {
public:
    using Resolver = std::function<DisplayFilterChoice()>;

    explicit SystemColorFilter(Resolver resolver);
    ~SystemColorFilter();

    SystemColorFilter(const SystemColorFilter &) = delete;
    SystemColorFilter &operator=(const SystemColorFilter &) = delete;

    // Writes the state and reads it back; true only when the desktop reports the request.
    bool setEnabled(bool enabled);
    // Chooses the backend now, so that the first switch does not pay for finding it.
    void prepare() { backend(); }
    // Whether this session has a filter to switch; chooses it first if need be.
    bool isAvailable() { return backend() != nullptr; }
    // The filters looked at when choosing, in order, the chosen one last; empty where the
    // filter was given rather than searched for. Chooses first if need be.
    const QList<DisplayFilterCandidate> &candidates()
    {
        backend();
        return m_candidates;
    }

private:
    DisplayFilterBackend *backend();

    Resolver m_resolver;
    std::once_flag m_resolvedOnce;
    std::unique_ptr<DisplayFilterBackend> m_resolved;
    QList<DisplayFilterCandidate> m_candidates;
};
