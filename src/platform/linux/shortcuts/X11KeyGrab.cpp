// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/shortcuts/X11KeyGrab.h"

#include "model/DefaultsStore.h"
#include "platform/linux/common/X11Connection.h"
#include "platform/linux/common/XcbPtr.h"
#include "platform/linux/shortcuts/ShortcutsLog.h"

#include <array>
#include <QKeySequence>
#include <QSocketNotifier>

namespace {

// Grabs key combinations on the root window over an X connection of its own and keeps the chosen
// keys in the store. resolve() turns a key text into keycode and modifiers, take() and release()
// set and undo the grabs, and m_grabs holds just the combinations that are taken now. The
// constructor restores the stored keys and setKeys() swaps one action's keys. A socket notifier
// calls readEvents(), which compares presses with m_grabs and emits activated().
QString storeKey(ShortcutAction action)
{
    switch (action) {
    case ShortcutAction::toggle:
        return QStringLiteral("globalShortcutToggle");
    case ShortcutAction::pauseFor15Minutes:
        return QStringLiteral("globalShortcutPause");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// The X keysym of a Qt key, for the keys a shortcut is usually made of: letters, digits,
// function keys and a few others. Zero for the rest.
xcb_keysym_t keysymOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t('a' + (key - Qt::Key_A)); // the unshifted keysym, as keymaps list it
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return xcb_keysym_t('0' + (key - Qt::Key_0));
    // The function keys' keysyms are consecutive, as Qt's codes are: F3 gives 0xffbe + 2 = 0xffc0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return xcb_keysym_t(0xffbe + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_ScrollLock:
        return 0xff14;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    default:
        return 0;
    }
}

// The core protocol's modifier masks for Qt's; Alt and the logo key sit on Mod1 and Mod4 in
// every common keymap.
uint16_t modifiersOf(Qt::KeyboardModifiers modifiers)
{
    // Ctrl+Alt gives 0x04 | 0x08 = 0x0c. Qt modifiers not tested below, such as the keypad's, are
    // dropped.
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Caps Lock and Num Lock change what a press carries in its state; each grab is made with
// and without them, so the shortcut works whatever lights are on.
constexpr std::array<uint16_t, 4> lockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                  XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Searches the server's current keymap for the first key that carries the keysym, at the cost of a
// round trip. Zero means not found, which is unambiguous because X keycodes start at 8.
xcb_keycode_t keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const XcbPtr<xcb_get_keyboard_mapping_reply_t> mapping{xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr)};
    if (!mapping)
        return 0;
    // The table is flat, perKeycode entries for each key. With min_keycode 8 and 7 entries per
    // key, the key at i = 30 has its first two levels at 210 and 211 and the keycode 38.
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    for (int i = 0; i < count; ++i) {
        // The first two levels: the key alone and with Shift.
        for (int level = 0; level < std::min(perKeycode, 2); ++level) {
            // The second level finds digits on layouts that put them behind Shift.
            if (symbols[i * perKeycode + level] == keysym)
                return xcb_keycode_t(setup->min_keycode + i);
        }
    }
    return 0;
}

} // namespace

std::unique_ptr<X11KeyGrab> X11KeyGrab::open(DefaultsStore &store, const QByteArray &displayName)
{
    std::unique_ptr<X11Connection> x11 = X11Connection::open(displayName);
    if (!x11)
        return nullptr;
    return std::unique_ptr<X11KeyGrab>(new X11KeyGrab(store, std::move(x11)));
}

X11KeyGrab::X11KeyGrab(DefaultsStore &store, std::unique_ptr<X11Connection> x11)
    : m_store(store), m_x11(std::move(x11))
{
    // Events on this connection do not pass through Qt's own event handling, so its socket is
    // watched here.
    m_notifier = new QSocketNotifier(m_x11->fileDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyGrab::readEvents);
    for (ShortcutAction action : allShortcutActions) {
        const std::optional<QVariant> stored = m_store.value(storeKey(action));
        const QString keys = stored ? stored->toString() : QString();
        // No entry and an empty one both mean that the action has no keys.
        if (keys.isEmpty())
            continue;
        // Keys that cannot be taken now are only logged. The store keeps them, so the next start
        // tries again.
        const std::optional<Grab> wanted = resolve(keys);
        if (wanted && take(*wanted))
            m_grabs[action] = *wanted;
        else
            qCWarning(lcShortcuts, "Could not take the keys %s", qPrintable(keys));
    }
    xcb_flush(m_x11->raw());
}

X11KeyGrab::~X11KeyGrab()
{
    // Only completed grabs are in the map, as take() undoes partial ones itself.
    for (const auto &[action, taken] : m_grabs)
        release(taken);
    xcb_flush(m_x11->raw());
}

QString X11KeyGrab::keys(ShortcutAction action) const
{
    const auto found = m_grabs.find(action);
    return found == m_grabs.end() ? QString() : found->second.keys;
}

// The new keys are taken before the old ones are released, so a failure leaves the action with the
// keys it had. Empty keys skip the taking and just clear the action.
bool X11KeyGrab::setKeys(ShortcutAction action, const QString &keys)
{
    std::optional<Grab> wanted;
    if (!keys.isEmpty()) {
        wanted = resolve(keys);
        if (!wanted)
            return false;
        // This must come before take(): grabbing a combination again on the same connection
        // succeeds, so the server would not report a clash between two actions of this program.
        for (const auto &[other, held] : m_grabs) {
            if (held.keycode != wanted->keycode || held.modifiers != wanted->modifiers)
                continue;
            // The same keys again change nothing; another action's keys cannot be shared.
            return other == action;
        }
        if (!take(*wanted))
            return false;
    }
    if (const auto old = m_grabs.find(action); old != m_grabs.end()) {
        release(old->second);
        m_grabs.erase(old);
    }
    // The map changes only after the grab has succeeded, and the store after the map, so a refused
    // choice is never saved.
    if (wanted)
        m_grabs[action] = *wanted;
    xcb_flush(m_x11->raw());
    // The normalised text is stored; an empty string marks the action as having no keys, which the
    // constructor skips.
    m_store.write(storeKey(action), wanted ? wanted->keys : QString());
    Q_EMIT keysChanged();
    return true;
}

std::optional<X11KeyGrab::Grab> X11KeyGrab::resolve(const QString &keys) const
{
    const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
    // Exactly one chord can be grabbed, so empty text and sequences such as "Ctrl+K, Ctrl+C" are
    // refused.
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const xcb_keysym_t keysym = keysymOf(combination.key());
    const uint16_t modifiers = modifiersOf(combination.keyboardModifiers());
    // A key without Ctrl, Alt or the logo key would be taken from every application.
    if (!keysym || !(modifiers & ~XCB_MOD_MASK_SHIFT))
        return std::nullopt;
    const xcb_keycode_t keycode = keycodeOf(m_x11->raw(), keysym);
    if (!keycode)
        return std::nullopt;
    // The text is written out again from the parsed sequence, so that keys() gives one spelling
    // whatever was typed.
    return Grab{keycode, modifiers, sequence.toString(QKeySequence::PortableText)};
}

// Waits for the server's verdict on each of the four lock variants. The result is all or nothing:
// one refusal undoes the rest.
bool X11KeyGrab::take(const Grab &grab)
{
    xcb_connection_t *connection = m_x11->raw();
    bool taken = true;
    for (uint16_t locks : lockVariants) {
        const XcbPtr<xcb_generic_error_t> error{xcb_request_check(
            connection,
            xcb_grab_key_checked(connection, 0, m_x11->root(), grab.modifiers | locks, grab.keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))};
        taken &= !error;
    }
    if (!taken) {
        // Another client holds them; the variants this one got go back.
        qCWarning(lcShortcuts, "The keys %s are held by another program", qPrintable(grab.keys));
        // Ungrabbing affects this client's grabs only, so variants that another program holds are
        // untouched.
        release(grab);
        return false;
    }
    qCInfo(lcShortcuts, "Took the keys %s", qPrintable(grab.keys));
    return true;
}

// Must go through the same variants as take(), or some grabs would remain. The requests are only
// queued; setKeys() and the destructor flush them.
void X11KeyGrab::release(const Grab &grab)
{
    for (uint16_t locks : lockVariants)
        xcb_ungrab_key(m_x11->raw(), grab.keycode, m_x11->root(), grab.modifiers | locks);
}

void X11KeyGrab::readEvents()
{
    // Read until the queue is empty: one read of the socket can bring in several events, and the
    // notifier does not fire for those already queued.
    while (const XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(m_x11->raw())}) {
        const uint8_t type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            continue;
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event.get());
        if (type == XCB_KEY_RELEASE) {
            // Remembered to recognise auto-repeat, which X reports as a release followed by a
            // press with the same time.
            m_releasedKeycode = key->detail;
            m_releasedAt = key->time;
            continue;
        }
        // For a held key, a release at 5000 and a press at 5000 are a repeat and skipped, so the
        // action runs once; a new press at 5120 counts.
        if (key->detail == m_releasedKeycode && key->time == m_releasedAt)
            continue;
        // Takes the lock bits out again, since m_grabs holds the modifiers without them: Ctrl+Alt
        // with Num Lock on arrives as 0x1c and becomes 0x0c.
        const uint16_t held = key->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
        for (const auto &[action, taken] : m_grabs) {
            if (taken.keycode == key->detail && taken.modifiers == held) {
                // Whatever the signal's receivers do, the map is not read again.
                Q_EMIT activated(action);
                break;
            }
        }
    }
    if (m_x11->hasFailed()) {
        qCWarning(lcShortcuts, "Lost the X connection; the keyboard shortcuts stop working");
        // The socket of a broken connection stays readable, so the notifier would otherwise fire
        // without end.
        m_notifier->setEnabled(false);
    }
}
