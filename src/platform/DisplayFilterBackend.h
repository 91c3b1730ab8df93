// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One way of switching the desktop's full-screen grayscale filter. Implementations write
// the desktop's own setting and read it back from the desktop, never from a cache.
class DisplayFilterBackend {
public:
    virtual ~DisplayFilterBackend() = default;

    // The name logged when the backend was given rather than searched for.
    virtual QString name() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() = 0;
};
