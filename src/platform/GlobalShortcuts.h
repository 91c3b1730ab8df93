// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ShortcutAction.h"

#include <QObject>
#include <QString>

// Keyboard shortcuts that work in every application. Some desktops bind the keys themselves,
// in a dialog or settings of their own; elsewhere the program takes the keys the user chooses
// in its dialog. Keys are written as Qt's portable key sequences ("Ctrl+Alt+G"). GUI thread
// only.
class GlobalShortcuts : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // True where the user chooses the keys in the program's own dialog.
    virtual bool keysChosenHere() const = 0;
    // The keys bound to the action now, empty while none are; where the desktop binds them,
    // as the desktop describes them.
    virtual QString keys(ShortcutAction action) const = 0;
    // Where keys are chosen here: binds them (empty keys unbind); false, with the binding as
    // it was, when the keys cannot be taken (another program holds them).
    virtual bool setKeys(ShortcutAction action, const QString &keys) = 0;
    // Where the desktop binds the keys: asks it to let the user choose them.
    virtual void chooseKeys() = 0;

Q_SIGNALS:
    void activated(ShortcutAction action);
    void keysChanged();
};
