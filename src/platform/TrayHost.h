// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Whether the desktop shows tray items right now. Panels start, stop and restart while the
// program runs, so the answer is followed, not read once. The desktop is asked at start
// without waiting; reading the answer before it came waits for it. GUI thread only.
class TrayHost : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Waits, bounded, for the desktop's first answer while it is still out.
    virtual bool isAvailable() = 0;
    // Whether the first answer is in, so that isAvailable() would not wait.
    virtual bool hasAnswered() const = 0;

Q_SIGNALS:
    // The first answer is in: on a later turn of the event loop when a reader waited for it.
    void answered();
    // A tray appeared or the last one went away, after the first answer.
    void availabilityChanged(bool available);
};
