// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/desktop/BackgroundLaunchContext.h"

#include <atomic>
#include <gio/gio.h>
#include <QByteArray>
#include <QCoreApplication>
#include <unistd.h>

namespace {

// Registers a small GObject subclass of GAppLaunchContext that carries one startup-notification
// id, and builds instances of it. A new context gets its id both as a field, which GIO reads
// through the overridden class method, and as an environment variable for the launched process.
// The type is registered on first use, and the instance owns its id string until finalize.
struct BackgroundLaunchContext {
    // GObject requires the parent instance to come first, since casts reuse the same address.
    GAppLaunchContext parent;
    gchar *startupId;
};

struct BackgroundLaunchContextClass {
    GAppLaunchContextClass parentClass;
};

GType backgroundLaunchContextType();

BackgroundLaunchContext *asBackground(gpointer object)
{
    return G_TYPE_CHECK_INSTANCE_CAST(object, backgroundLaunchContextType(),
                                      BackgroundLaunchContext);
}

char *startupNotifyId(GAppLaunchContext *context, GAppInfo *, GList *)
{
    // GIO frees the returned string, so it gets a copy.
    return g_strdup(asBackground(context)->startupId);
}

void finalize(GObject *object)
{
    g_free(asBackground(object)->startupId);
    // The parent's finalize must run last; it releases the rest of the instance.
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void classInit(gpointer klass, gpointer)
{
    G_OBJECT_CLASS(klass)->finalize = finalize;
    G_APP_LAUNCH_CONTEXT_CLASS(klass)->get_startup_notify_id = startupNotifyId;
}

GType backgroundLaunchContextType()
{
    static const GType type =
        g_type_register_static_simple(G_TYPE_APP_LAUNCH_CONTEXT, "HushtoneBackgroundLaunchContext",
                                      sizeof(BackgroundLaunchContextClass), classInit,
                                      sizeof(BackgroundLaunchContext), nullptr, GTypeFlags(0));
    return type;
}

// "<unique part>_TIME<timestamp>", as startup notification spells it.
QByteArray nextStartupId()
{
    static std::atomic<unsigned> sequence{0};
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // The second id of process 4242 on host "box" is "hushtone-4242-box-2_TIME0"; the counter
    // keeps ids of one process distinct.
    return QByteArray("hushtone-") + QByteArray::number(QCoreApplication::applicationPid()) + '-' +
           QByteArray(host) + '-' + QByteArray::number(++sequence) + "_TIME0";
}

} // namespace

GObjectPtr<GAppLaunchContext> newBackgroundLaunchContext()
{
    GObjectPtr<GAppLaunchContext> context(
        static_cast<GAppLaunchContext *>(g_object_new(backgroundLaunchContextType(), nullptr)));
    const QByteArray startupId = nextStartupId();
    asBackground(context.get())->startupId = g_strdup(startupId.constData());
    // Entries without StartupNotify get no id from GIO; toolkits read it all the same.
    g_app_launch_context_setenv(context.get(), "DESKTOP_STARTUP_ID", startupId.constData());
    return context;
}
