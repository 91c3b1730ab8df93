// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TrayHost.h"

// A desktop whose tray the test switches on and off; it answers at once.
class FakeTrayHost final : public TrayHost {
public:
    explicit FakeTrayHost(bool available = true) : m_available(available) {}

    bool isAvailable() override { return m_available; }
    bool hasAnswered() const override { return true; }
    void setAvailable(bool available)
    {
        if (available == m_available)
            return;
        m_available = available;
        Q_EMIT availabilityChanged(available);
    }

private:
    bool m_available;
};
