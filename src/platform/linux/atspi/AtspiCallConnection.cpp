// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/atspi/AtspiCallConnection.h"

#include <cstring>
#include <dbus/dbus.h>
#include <mutex>

namespace {

AtspiError errorNamed(const char *name)
{
    const auto is = [name](const char *other) { return name && std::strcmp(name, other) == 0; };
    if (is(DBUS_ERROR_NO_REPLY) || is(DBUS_ERROR_TIMEOUT))
        return AtspiError::timedOut;
    if (is(DBUS_ERROR_SERVICE_UNKNOWN) || is(DBUS_ERROR_NAME_HAS_NO_OWNER) ||
        is(DBUS_ERROR_DISCONNECTED))
        return AtspiError::gone;
    if (is(DBUS_ERROR_UNKNOWN_OBJECT) || is(DBUS_ERROR_UNKNOWN_METHOD) ||
        is(DBUS_ERROR_UNKNOWN_INTERFACE))
        return AtspiError::missing;
    return AtspiError::failed;
}

} // namespace

void DBusMessageDeleter::operator()(DBusMessage *message) const
{
    dbus_message_unref(message);
}

std::unique_ptr<AtspiCallConnection> AtspiCallConnection::open(const QString &address)
{
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *connection = dbus_connection_open_private(address.toUtf8().constData(), &error);
    if (!connection) {
        dbus_error_free(&error);
        return nullptr;
    }
    // A bus that goes away must end the reading, not the program.
    dbus_connection_set_exit_on_disconnect(connection, false);
    if (!dbus_bus_register(connection, &error)) {
        dbus_error_free(&error);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return nullptr;
    }
    return std::unique_ptr<AtspiCallConnection>(new AtspiCallConnection(connection));
}

AtspiCallConnection::~AtspiCallConnection()
{
    close();
    dbus_connection_unref(m_connection);
}

bool AtspiCallConnection::isConnected() const
{
    return dbus_connection_get_is_connected(m_connection);
}

void AtspiCallConnection::close()
{
    dbus_connection_close(m_connection);
}

void AtspiCallConnection::dropStrayMessages() const
{
    // Nothing dispatches this connection: what the bus sent besides the reply (its greeting, a
    // stray signal or call, the late reply to a call that timed out) would otherwise pile up.
    // No other call is under way, so nothing in the queue is awaited.
    while (DBusMessage *stray = dbus_connection_pop_message(m_connection))
        dbus_message_unref(stray);
}

bool AtspiCallConnection::holdsUnreadMessages() const
{
    const std::lock_guard<std::mutex> oneAtATime(m_calling);
    return dbus_connection_get_dispatch_status(m_connection) == DBUS_DISPATCH_DATA_REMAINS;
}

AtspiCallReply AtspiCallConnection::call(DBusMessage *message, int timeoutMs) const
{
    AtspiCallReply reply;
    if (!message) {
        reply.error = AtspiError::failed;
        return reply;
    }
    const std::lock_guard<std::mutex> oneAtATime(m_calling);
    DBusError error;
    dbus_error_init(&error);
    reply.message.reset(
        dbus_connection_send_with_reply_and_block(m_connection, message, timeoutMs, &error));
    if (!reply.message)
        reply.error = errorNamed(error.name);
    dbus_error_free(&error);
    dropStrayMessages();
    return reply;
}
