// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Whether the desktop shows tray items right now. Panels start, stop and restart while the
// program runs, so the answer is followed, not read once. GUI thread only.
class TrayHost : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;

Q_SIGNALS:
    // A tray appeared or the last one went away.
    void availabilityChanged(bool available);
};
