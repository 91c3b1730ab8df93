// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RemoteControl.h"

#include "app/EarlyAnswer.h"
#include "app/SingleInstance.h"
#include "platform/linux/session/UnixCommandSocket.h"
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

// The process's exit statuses, which scripts can test: unusable is for a bad command line, refused
// for a request that was answered with an error or not answered in time over the bus.
enum ExitStatus { done = 0, refused = 1, unusable = 2, notRunning = 3 };

// Has to equal HushtoneService::interfaceName(). It is both the interface for the method calls and
// the argument that tells the Properties methods whose properties are meant.
const QString interface = QStringLiteral("app.hushtone.Hushtone1");
constexpr int callTimeoutMs = 10000;
constexpr int startingMs = 5000;

// Serves both to spot a remote command in the raw arguments and to count the actions after
// parsing. A new action also needs a branch in drive() and a word in driveOverSocket().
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
    // Repeating the call cannot carry out a toggle twice: only the two errors that mean nothing
    // took the call lead to another try.
    waited.start();
    for (;;) {
        const QDBusMessage reply = bus.call(message, QDBus::Block, callTimeoutMs);
        const bool starting =
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
            reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
        // Checked after each reply, so at least one call is made. A try begun just before the 5000
        // ms are over may still block for its own 10000 ms timeout, and a method that really is
        // unknown is reported only after about five seconds.
        if (!starting || waited.elapsed() > startingMs)
            return reply;
        QThread::msleep(100);
    }
}

int answered(const QDBusMessage &reply)
{
    // Anything but a proper reply counts as refused, a timeout included, since Qt reports that as
    // an error message too.
    if (reply.type() == QDBusMessage::ReplyMessage)
        return done;
    say(stderr, reply.errorMessage());
    return refused;
}

// The properties as the bus or the socket gave them.
int printStatus(const QVariantMap &values, bool json)
{
    // A key missing from the map reads as false, empty or 0, so an incomplete answer still prints.
    const bool enabled = values.value(QStringLiteral("Enabled")).toBool();
    const bool gray = values.value(QStringLiteral("Gray")).toBool();
    const QString mode = values.value(QStringLiteral("Mode")).toString();
    const QString app = values.value(QStringLiteral("FrontmostApplication")).toString();
    const QString host = values.value(QStringLiteral("FrontmostHost")).toString();
    const qlonglong pausedSeconds = values.value(QStringLiteral("PausedUntil")).toLongLong();
    // 0 stands for no pause and gives an invalid date, which becomes null in the JSON and leaves
    // out the "Paused" line in the text.
    const QDateTime pausedUntil =
        pausedSeconds > 0 ? QDateTime::fromSecsSinceEpoch(pausedSeconds) : QDateTime();
    if (json) {
        // The keys and the mode stay untranslated for scripts. An absent application or website is
        // an empty string here, whereas the text output says "none".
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

int showStatus(const QDBusConnection &bus, bool json)
{
    const QDBusMessage reply = call(bus, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("GetAll"), {interface});
    // The failed reply goes through answered(), which prints its message and gives the exit
    // status.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return answered(reply);
    // The map arrives still packed as a D-Bus argument inside the variant, and qdbus_cast unpacks
    // it.
    return printStatus(qdbus_cast<QVariantMap>(reply.arguments().value(0)), json);
}

// Without a session bus the running instance listens on its socket for the same commands.
int driveOverSocket(const QCommandLineParser &options)
{
    QByteArray command;
    // answerRemoteOptions() has let through exactly one action, so only one pass of these two
    // loops sets the command.
    for (const char *plain : {"on", "off", "toggle", "resume", "status"}) {
        if (options.isSet(QString::fromLatin1(plain)))
            command = plain;
    }
    for (const char *valued : {"pause", "add-app", "add-site"}) {
        const QString name = QString::fromLatin1(valued);
        // The option's name and its value are joined by a space: --pause 15 is sent as "pause 15".
        if (options.isSet(name))
            // A line is one command: a value cannot carry another after it.
            command = QByteArray(valued) + ' ' + options.value(name).simplified().toUtf8();
    }
    const std::optional<QByteArray> reply =
        UnixCommandSocket::send(SingleInstance::defaultSocketPath(), command, callTimeoutMs);
    if (!reply) {
        say(stderr, QCoreApplication::translate("main", "Hushtone is not running."));
        return notRunning;
    }
    if (reply->startsWith("error")) {
        // Drops the five letters of "error" and the separator after them, leaving the message to
        // print.
        say(stderr, QString::fromUtf8(reply->mid(6)));
        return refused;
    }
    // The JSON begins after the first three characters of the reply. Converted to a map, it has
    // the shape the bus gives, so both routes share printStatus().
    if (command == "status")
        return printStatus(QJsonDocument::fromJson(reply->mid(3)).object().toVariantMap(),
                           options.isSet(QStringLiteral("json")));
    return done;
}

int drive(const QCommandLineParser &options)
{
    bool isNumber = true;
    const uint minutes = options.value(QStringLiteral("pause")).toUInt(&isNumber);
    // Without --pause the value is empty and fails to parse too, hence the test for the option
    // itself. "abc" and "1.5" stop here; 0 is a number and is left for the service to refuse.
    if (options.isSet(QStringLiteral("pause")) && !isNumber) {
        say(stderr, QCoreApplication::translate("main", "--pause takes a number of minutes, "
                                                        "such as --pause 15."));
        return unusable;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return driveOverSocket(options);
    // Asked before any call, because a call to a name nobody owns could make the bus start a
    // service installed for it, or fail with a less helpful error.
    if (!bus.interface()->isServiceRegistered(SingleInstance::busName())) {
        say(stderr, QCoreApplication::translate("main", "Hushtone is not running."));
        return notRunning;
    }
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    if (options.isSet(QStringLiteral("on")) || options.isSet(QStringLiteral("off"))) {
        const bool on = options.isSet(QStringLiteral("on"));
        // Set takes a variant as its third argument. The QDBusVariant wrapper gives the message
        // that signature; a bare boolean would not match the method.
        return answered(
            call(bus, properties, QStringLiteral("Set"),
                 {interface, QStringLiteral("Enabled"), QVariant::fromValue(QDBusVariant(on))}));
    }
    if (options.isSet(QStringLiteral("toggle")))
        return answered(call(bus, interface, QStringLiteral("Toggle"), {}));
    // Passed as an unsigned integer, the type the service's Pause slot declares.
    if (options.isSet(QStringLiteral("pause")))
        return answered(call(bus, interface, QStringLiteral("Pause"), {minutes}));
    if (options.isSet(QStringLiteral("resume")))
        return answered(call(bus, interface, QStringLiteral("Resume"), {}));
    if (options.isSet(QStringLiteral("add-app")))
        return answered(call(bus, interface, QStringLiteral("AddApplication"),
                             {options.value(QStringLiteral("add-app"))}));
    if (options.isSet(QStringLiteral("add-site")))
        return answered(call(bus, interface, QStringLiteral("AddWebsite"),
                             {options.value(QStringLiteral("add-site"))}));
    // The other seven actions have returned above, so only --status is left.
    return showStatus(bus, options.isSet(QStringLiteral("json")));
}

} // namespace

void answerRemoteOptions(int argc, char *argv[])
{
    // With no remote option among the arguments this returns at once, and the caller carries on.
    if (!isAskedFor(argc, argv, remoteOptions))
        return;
    answerEarly(argc, argv, [](QCommandLineParser &options) {
        if (!options.parse(QCoreApplication::arguments())) {
            say(stderr, options.errorText());
            return int(unusable);
        }
        const QStringList given = options.optionNames();
        // Goes through the known actions rather than the arguments, so --on given twice counts
        // once, while --on with --off counts as two and is turned down. The parser's names have no
        // dashes, hence mid(2). --json is not an action and does not count.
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
