// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the desktop starts the program when the user logs in. The desktop's own record is
// the truth: the user may change it elsewhere (a settings panel, a file manager), so every
// read asks it again. GUI thread only.
class LoginStart {
public:
    virtual ~LoginStart() = default;

    virtual bool isEnabled() const = 0;
    // Answers whether the desktop took the change.
    virtual bool setEnabled(bool enabled) = 0;
};
