// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RemoteControl.h"

#include "app/EarlyAnswer.h"
#include "app/SingleInstance.h"
#include "ui/main/PausedUntilText.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QThread>

namespace {

enum ExitStatus { done = 0, refused = 1, unusable = 2, notRunning = 3 };

const QString interface = QStringLiteral("app.hushtone.Hushtone1");
constexpr int callTimeoutMs = 10000;
constexpr int startingMs = 5000;

const QStringList remoteOptions = {QStringLiteral("--on"),      QStringLiteral("--off"),
                                   QStringLiteral("--toggle"),  QStringLiteral("--pause"),
                                   QStringLiteral("--resume"),  QStringLiteral("--status"),
                                   QStringLiteral("--add-app"), QStringLiteral("--add-site")};

void say(FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stream);
}

QDBusMessage call(const QDBusConnection &bus, const QString &interfaceName, const QString &member,
                  const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        SingleInstance::busName(), SingleInstance::objectPath(), interfaceName, member);
    message.setArguments(arguments);
    // An instance that has just started owns its name a moment before its interface is
    // served.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
        const bool starting =
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
        if (!starting || waited.elapsed() > startingMs)
            return reply;
        QThread::msleep(100);
    }
}

int answered(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return done;
    say(stderr, reply.errorMessage());
    return refused;
}

int showStatus(const QDBusConnection &bus, bool json)
{
    const QDBusMessage reply = call(bus, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("GetAll"), {interface});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return answered(reply);
    const QVariantMap values = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    const bool enabled = values.value(QStringLiteral("Enabled")).toBool();
    const bool gray = values.value(QStringLiteral("Gray")).toBool();
    const QString mode = values.value(QStringLiteral("Mode")).toString();
    const QString app = values.value(QStringLiteral("FrontmostApplication")).toString();
    const QString host = values.value(QStringLiteral("FrontmostHost")).toString();
    const qlonglong pausedSeconds = values.value(QStringLiteral("PausedUntil")).toLongLong();
    const QDateTime pausedUntil =
        pausedSeconds > 0 ? QDateTime::fromSecsSinceEpoch(pausedSeconds) : QDateTime();
    if (json) {
        const QJsonObject status{
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("mode"), mode},
            {QStringLiteral("pausedUntil"),
             pausedUntil.isValid() ? QJsonValue(pausedUntil.toString(Qt::ISODate)) : QJsonValue()},
            {QStringLiteral("gray"), gray},
            {QStringLiteral("frontmostApplication"), app},
            {QStringLiteral("frontmostHost"), host}};
        say(stdout, QString::fromUtf8(QJsonDocument(status).toJson(QJsonDocument::Compact)));
        return done;
    }
    const QString none = QCoreApplication::translate("main", "none");
    say(stdout, QCoreApplication::translate("main", "Hushtone is %1; the screen is %2.")
                    .arg(enabled ? QCoreApplication::translate("main", "on")
                                 : QCoreApplication::translate("main", "off"),
                         gray ? QCoreApplication::translate("main", "gray")
                              : QCoreApplication::translate("main", "in colour")));
    if (pausedUntil.isValid())
        say(stdout,
            QCoreApplication::translate("main", "Paused %1.").arg(pausedUntilText(pausedUntil)));
    say(stdout, QCoreApplication::translate("main", "Mode: %1").arg(mode));
    say(stdout, QCoreApplication::translate("main", "Frontmost application: %1")
                    .arg(app.isEmpty() ? none : app));
    say(stdout, QCoreApplication::translate("main", "Frontmost website: %1")
                    .arg(host.isEmpty() ? none : host));
    return done;
}

int drive(const QCommandLineParser &options)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        say(stderr, QCoreApplication::translate(
                        "main", "No session bus: Hushtone can only be driven from your desktop "
                                "session."));
        return unusable;
    }
    if (!bus.interface()->isServiceRegistered(SingleInstance::busName())) {
        say(stderr, QCoreApplication::translate("main", "Hushtone is not running."));
        return notRunning;
    }
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    if (options.isSet(QStringLiteral("on")) || options.isSet(QStringLiteral("off"))) {
        const bool on = options.isSet(QStringLiteral("on"));
        return answered(
            call(bus, properties, QStringLiteral("Set"),
                 {interface, QStringLiteral("Enabled"), QVariant::fromValue(QDBusVariant(on))}));
    }
    if (options.isSet(QStringLiteral("toggle")))
        return answered(call(bus, interface, QStringLiteral("Toggle"), {}));
    if (options.isSet(QStringLiteral("pause"))) {
        bool isNumber = false;
        const uint minutes = options.value(QStringLiteral("pause")).toUInt(&isNumber);
        if (!isNumber) {
            say(stderr, QCoreApplication::translate("main", "--pause takes a number of minutes, "
                                                            "such as --pause 15."));
            return unusable;
        }
        return answered(call(bus, interface, QStringLiteral("Pause"), {minutes}));
    }
    if (options.isSet(QStringLiteral("resume")))
        return answered(call(bus, interface, QStringLiteral("Resume"), {}));
    if (options.isSet(QStringLiteral("add-app")))
        return answered(call(bus, interface, QStringLiteral("AddApplication"),
                             {options.value(QStringLiteral("add-app"))}));
    if (options.isSet(QStringLiteral("add-site")))
        return answered(call(bus, interface, QStringLiteral("AddWebsite"),
                             {options.value(QStringLiteral("add-site"))}));
    return showStatus(bus, options.isSet(QStringLiteral("json")));
}

} // namespace

void answerRemoteOptions(int argc, char *argv[])
{
    if (!isAskedFor(argc, argv, remoteOptions))
        return;
    answerEarly(argc, argv, [](QCommandLineParser &options) {
        if (!options.parse(QCoreApplication::arguments())) {
            say(stderr, options.errorText());
            return int(unusable);
        }
        const QStringList given = options.optionNames();
        const qsizetype actions =
            std::count_if(remoteOptions.cbegin(), remoteOptions.cend(),
                          [&given](const QString &o) { return given.contains(o.mid(2)); });
        if (actions != 1) {
            say(stderr, QCoreApplication::translate("main", "Give one of --on, --off, --toggle, "
                                                            "--pause, --resume, --status, "
                                                            "--add-app and --add-site."));
            return int(unusable);
        }
        return drive(options);
    });
}
