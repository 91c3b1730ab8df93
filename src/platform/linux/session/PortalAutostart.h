// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LoginStart.h"

class BackgroundPortal;
class DefaultsStore;

// Start at login inside a Flatpak sandbox, through the background portal, which writes the
// desktop's autostart entry outside the sandbox where the program cannot read it. What the
// portal last granted is remembered in the settings store instead.
class PortalAutostart final : public LoginStart {
public:
    PortalAutostart(BackgroundPortal &portal, DefaultsStore &defaults);

    bool isEnabled() const override;
    // Sends the request; the mark follows once the portal (and maybe the user) answered.
    bool setEnabled(bool enabled) override;

private:
    BackgroundPortal &m_portal;
    DefaultsStore &m_defaults;
};

// The settings-store key with the portal's last answer.
inline constexpr auto portalAutostartKey = "startsAtLoginThroughPortal";
