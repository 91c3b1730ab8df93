// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/PrivateSession.h"

#include <optional>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QVariant>

// One tray item as a panel reads it over the bus: its StatusNotifierItem properties and its
// dbusmenu layout, and the clicks a panel sends back. The program's item lives on the
// test's own GUI thread, so every call here waits by running the event loop.
class PanelView {
public:
    // The defaults stand for properties the menu leaves out: an entry is then enabled, no
    // separator and without a toggle. A toggleState of -1 means that no state was given, as
    // opposed to 0 for off and 1 for on.
    struct Entry {
        int id = 0;
        QString label;
        bool enabled = true;
        bool separator = false;
        QString toggleType;
        int toggleState = -1;
    };

    explicit PanelView(QString service) : m_service(std::move(service)) {}

    // Returns an invalid QVariant when the call fails, times out or comes back empty, so callers
    // that convert it get an empty string or path. The value arrives wrapped in a D-Bus variant,
    // which is taken off here.
    QVariant property(const QString &name) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            m_service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << name;
        const QDBusMessage reply = answer(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    QString iconName() const { return property(QStringLiteral("IconName")).toString(); }

    // The tooltip's title, where the item says its state in words.
    QString toolTip() const
    {
        // The value is a structure of icon name, pixmap list, title and description. A composite
        // that Qt has no registered type for arrives as a QDBusArgument, which must be read field
        // by field in exactly that order.
        const QVariant value = property(QStringLiteral("ToolTip"));
        if (!value.canConvert<QDBusArgument>())
            return {};
        const QDBusArgument tip = value.value<QDBusArgument>();
        QString icon;
        QString title;
        tip.beginStructure();
        tip >> icon;
        tip.beginArray();
        // The pixmaps are of no interest, but the argument can only be read forwards: each has to
        // be taken out before the title behind them can be reached.
        while (!tip.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray pixels;
            tip.beginStructure();
            tip >> width >> height >> pixels;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title;
        tip.endStructure();
        return title;
    }

    // The menu's entries in order, as the panel would draw them.
    QList<Entry> menu() const
    {
        QDBusMessage layout = menuCall(QStringLiteral("GetLayout"));
        // The arguments are the parent id (0 is the root), the depth (-1 for all levels) and the
        // wanted property names, where an empty list asks for all of them.
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = answer(layout);
        QList<Entry> entries;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return entries;
        // Argument 0 of the reply is the layout's revision, and argument 1 is the root item: its
        // id, its properties and an array of children, each wrapped in a variant.
        const QDBusArgument root = reply.arguments().at(1).value<QDBusArgument>();
        root.beginStructure();
        int id = 0;
        QVariantMap properties;
        root >> id >> properties;
        root.beginArray();
        while (!root.atEnd()) {
            QDBusVariant child;
            root >> child;
            entries.append(entryOf(child.variant().value<QDBusArgument>()));
        }
        root.endArray();
        root.endStructure();
        return entries;
    }

    // Fetches the layout afresh and returns the first entry whose label matches exactly, so the
    // result is a snapshot that does not follow later changes of the menu.
    std::optional<Entry> entry(const QString &label) const
    {
        for (const Entry &candidate : menu()) {
            if (candidate.label == label)
                return candidate;
        }
        return std::nullopt;
    }

    // What a panel sends when the user is about to see the menu, and when they click.
    void aboutToShow() const
    {
        QDBusMessage call = menuCall(QStringLiteral("AboutToShow"));
        call << 0;
        answer(call);
    }

    // Looks the id up by label right before sending, since ids belong to the current layout. False
    // means that no entry has the label or that the call failed; true means that the item answered
    // the event. The entry's enabled flag is not consulted.
    bool click(const QString &label) const
    {
        const std::optional<Entry> target = entry(label);
        if (!target)
            return false;
        QDBusMessage event = menuCall(QStringLiteral("Event"));
        // The event carries the entry's id, its kind, a variant of data that a click does not
        // need, and a timestamp, here 0.
        event << target->id << QStringLiteral("clicked")
              << QVariant::fromValue(QDBusVariant(QVariant(0))) << uint(0);
        return answer(event).type() == QDBusMessage::ReplyMessage;
    }

private:
    static Entry entryOf(const QDBusArgument &item)
    {
        Entry entry;
        QVariantMap properties;
        item.beginStructure();
        item >> entry.id >> properties;
        item.beginArray();
        // Children of a submenu are read only to get to the end of the array, then dropped: menu()
        // lists the top level alone.
        while (!item.atEnd()) {
            QDBusVariant grandChild;
            item >> grandChild;
        }
        item.endArray();
        item.endStructure();
        entry.label = properties.value(QStringLiteral("label")).toString();
        entry.enabled = properties.value(QStringLiteral("enabled"), true).toBool();
        entry.separator =
            properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
        entry.toggleType = properties.value(QStringLiteral("toggle-type")).toString();
        entry.toggleState = properties.value(QStringLiteral("toggle-state"), -1).toInt();
        return entry;
    }

    // Asks the item for its menu's path each time, so every menu call makes two round trips and
    // follows an item that changes its menu.
    QDBusMessage menuCall(const QString &method) const
    {
        const QString menuPath = property(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        return QDBusMessage::createMethodCall(m_service, menuPath,
                                              QStringLiteral("com.canonical.dbusmenu"), method);
    }

    static QDBusMessage answer(const QDBusMessage &call)
    {
        // A blocking call would hang until its timeout, as the item answers on this same thread.
        // The bus call gives up after 5000 ms and the loop after 6000 ms, so a silent item
        // normally ends in an error reply before the loop stops waiting.
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 5000);
        processEventsUntil([&pending] { return pending.isFinished(); }, 6000);
        return pending.reply();
    }

    QString m_service;
};
