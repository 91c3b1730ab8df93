// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcuts.h"

#include <map>
#include <memory>
#include <QByteArray>
#include <xcb/xcb.h>

class DefaultsStore;
class QSocketNotifier;
class X11Connection;

// Shortcuts on an X11 desktop without a shortcut service: the program grabs the keys on the
// root window, so the X server sends their presses to it whatever window has the focus. The
// keys the user chose are kept in the settings and grabbed again at every start. A grab fails
// when another client holds the same keys, and that is said, not hidden.
class X11KeyGrab final : public GlobalShortcuts {
    Q_OBJECT

public:
    // None when the display cannot be reached.
    static std::unique_ptr<X11KeyGrab> open(DefaultsStore &store,
                                            const QByteArray &displayName = {});
    ~X11KeyGrab() override;

    bool keysChosenHere() const override { return true; }
    QString keys(ShortcutAction action) const override;
    bool setKeys(ShortcutAction action, const QString &keys) override;
    void chooseKeys() override {}

private:
    // One grabbed key: the key's code and the modifiers that must be held with it.
    struct Grab {
        xcb_keycode_t keycode = 0;
        uint16_t modifiers = 0;
        QString keys;
    };

    X11KeyGrab(DefaultsStore &store, std::unique_ptr<X11Connection> x11);
    // The key and modifiers the keys stand for; none for keys that cannot be grabbed.
    std::optional<Grab> resolve(const QString &keys) const;
    bool take(const Grab &grab);
    void release(const Grab &grab);
    void readEvents();

    DefaultsStore &m_store;
    std::unique_ptr<X11Connection> m_x11;
    QSocketNotifier *m_notifier = nullptr;
    std::map<ShortcutAction, Grab> m_grabs;
    // A held key repeats as a release and a press at the same moment; such a press is not a
    // new one.
    xcb_keycode_t m_releasedKeycode = 0;
    xcb_timestamp_t m_releasedAt = 0;
};
