// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/shortcuts/KGlobalAccelShortcuts.h"

#include "BuildConfig.h"
#include "platform/linux/common/AsyncBusCall.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/shortcuts/ShortcutsLog.h"

#include <QCoreApplication>
#include <QDBusReply>
#include <QKeySequence>

namespace {

const QString service = QStringLiteral("org.kde.kglobalaccel");
const QString servicePath = QStringLiteral("/kglobalaccel");
const QString serviceInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString component = QString::fromUtf8(BuildConfig::appId);
const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
// The service's flag for keys the user set, which it keeps, not defaults it may override.
constexpr uint setPresent = 2;
// Keys given are taken as they are, not replaced by those the service stored before.
constexpr uint noAutoloading = 4;

// The service's name of an action: the component's and the action's own, and their names as
// the user reads them.
QStringList actionId(ShortcutAction action)
{
    const QString friendly =
        action == ShortcutAction::toggle
            ? QCoreApplication::translate("KGlobalAccelShortcuts", "Turn Hushtone on or off")
            : QCoreApplication::translate("KGlobalAccelShortcuts", "Pause Hushtone for 15 minutes");
    return {component, shortcutId(action), QStringLiteral("Hushtone"), friendly};
}

// The service's component object: the application id with its dots as underscores.
QString componentPath()
{
    QString path = component;
    path.replace(u'.', u'_');
    return QStringLiteral("/component/") + path;
}

bool isTrue(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

bool isKde()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QStringLiteral("KDE"));
}

} // namespace

void KGlobalAccelShortcuts::open(const QDBusConnection &bus, QObject *context, Opened opened)
{
    const auto registerAll = [bus, context, opened] {
        // Owned by the context until the service has taken the actions, so that the answers
        // still to come go with it.
        auto *shortcuts = new KGlobalAccelShortcuts(bus);
        shortcuts->setParent(context);
        shortcuts->registerActions(0, [shortcuts, opened](bool registered) {
            if (!registered) {
                // Within the answer of one of its own calls: gone once that is handled.
                shortcuts->deleteLater();
                opened(nullptr);
                return;
            }
            shortcuts->setParent(nullptr);
            opened(std::unique_ptr<KGlobalAccelShortcuts>(shortcuts));
        });
    };
    askNameHasOwner(bus, service, context, [bus, context, opened, registerAll](bool running) {
        if (running) {
            registerAll();
            return;
        }
        // On Plasma the service starts when it is first called.
        if (!isKde()) {
            opened(nullptr);
            return;
        }
        callBoundedAsync(
            bus, busService, busPath, busService, QStringLiteral("ListActivatableNames"), {},
            context, [opened, registerAll](const QDBusMessage &startable) {
                if (startable.type() == QDBusMessage::ReplyMessage &&
                    !startable.arguments().isEmpty() &&
                    startable.arguments().constFirst().toStringList().contains(service))
                    registerAll();
                else
                    opened(nullptr);
            });
    });
}

void KGlobalAccelShortcuts::registerActions(std::size_t next,
                                            std::function<void(bool registered)> done)
{
    if (next == allShortcutActions.size()) {
        done(true);
        return;
    }
    const ShortcutAction action = allShortcutActions[next];
    callBoundedAsync(
        m_bus, service, servicePath, serviceInterface, QStringLiteral("doRegister"),
        {actionId(action)}, this, [this, next, action, done](const QDBusMessage &registered) {
            if (registered.type() != QDBusMessage::ReplyMessage) {
                done(false);
                return;
            }
            // No keys of its own: the service keeps those the user set before, if any.
            callBoundedAsync(
                m_bus, service, servicePath, serviceInterface, QStringLiteral("setShortcut"),
                {actionId(action), QVariant::fromValue(QList<int>()), uint(0)}, this,
                [this, next, done](const QDBusMessage &) { registerActions(next + 1, done); });
        });
}

KGlobalAccelShortcuts::KGlobalAccelShortcuts(const QDBusConnection &bus) : m_bus(bus)
{
    m_bus.connect(service, componentPath(), QStringLiteral("org.kde.kglobalaccel.Component"),
                  QStringLiteral("globalShortcutPressed"), this, SLOT(pressed(QDBusMessage)));
}

QDBusMessage KGlobalAccelShortcuts::call(const QString &method, const QVariantList &arguments) const
{
    return callBounded(m_bus, service, servicePath, serviceInterface, method, arguments);
}

QString KGlobalAccelShortcuts::keys(ShortcutAction action) const
{
    const QDBusMessage reply = call(QStringLiteral("shortcut"), {actionId(action)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QList<int> keys = qdbus_cast<QList<int>>(reply.arguments().constFirst());
    if (keys.isEmpty() || keys.constFirst() == 0)
        return {};
    return QKeySequence(keys.constFirst()).toString(QKeySequence::PortableText);
}

bool KGlobalAccelShortcuts::setKeys(ShortcutAction action, const QString &keys)
{
    const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
    if (!keys.isEmpty() && sequence.count() != 1)
        return false;
    const QList<int> wanted = keys.isEmpty() ? QList<int>() : QList<int>{sequence[0].toCombined()};
    const QString before = this->keys(action);
    // Plasma 6's service gives keys that another action holds to this one as well, so that one
    // chord would start both; Debian 12's refuses them. Either way they are refused here (the
    // action's own keys count as held, so giving them again is let through).
    if (!wanted.isEmpty() && sequence.toString(QKeySequence::PortableText) != before &&
        !keysFree(wanted.constFirst())) {
        qCWarning(lcShortcuts, "The keys %s are held by another action", qPrintable(keys));
        return false;
    }
    if (assign(action, wanted) == wanted) {
        Q_EMIT keysChanged();
        return true;
    }
    qCWarning(lcShortcuts, "The global shortcut service did not take the keys %s",
              qPrintable(keys));
    // A refusal leaves the action without keys; it gets back those it had.
    const QKeySequence previous = QKeySequence::fromString(before, QKeySequence::PortableText);
    assign(action, before.isEmpty() ? QList<int>() : QList<int>{previous[0].toCombined()});
    return false;
}

bool KGlobalAccelShortcuts::keysFree(int keys) const
{
    return isTrue(call(QStringLiteral("isGlobalShortcutAvailable"), {keys, component}));
}

QList<int> KGlobalAccelShortcuts::assign(ShortcutAction action, const QList<int> &keys) const
{
    const QDBusMessage reply =
        call(QStringLiteral("setShortcut"),
             {actionId(action), QVariant::fromValue(keys), setPresent | noAutoloading});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {-1};
    // The service answers with the keys it took: none where another action holds them.
    QList<int> taken = qdbus_cast<QList<int>>(reply.arguments().constFirst());
    taken.removeAll(0);
    return taken;
}

void KGlobalAccelShortcuts::pressed(const QDBusMessage &signal)
{
    const QVariantList arguments = signal.arguments();
    if (arguments.size() < 2 || arguments.at(0).toString() != component)
        return;
    if (const std::optional<ShortcutAction> action = shortcutActionOf(arguments.at(1).toString()))
        Q_EMIT activated(*action);
}
