// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SocketCommands.h"

#include "app/HushtoneService.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
QByteArray answered(const std::optional<HushtoneService::Refusal> &refusal)
{
    // An empty optional means the service refused nothing.
    return refusal ? QByteArrayLiteral("error ") + refusal->message.toUtf8()
                   : QByteArrayLiteral("ok");
}
} // namespace

QByteArray answerSocketCommand(HushtoneService &service, const QByteArray &command)
{
    // Splits at the first space only: "pause 15" becomes "pause" and "15", and later spaces stay
    // in the argument.
    const qsizetype space = command.indexOf(' ');
    const QByteArray verb = space < 0 ? command : command.left(space);
    const QString argument = space < 0 ? QString() : QString::fromUtf8(command.mid(space + 1));
    // One property write serves both verbs; the comparison yields false for "off".
    if (verb == "on" || verb == "off")
        return answered(service.writeProperty(QStringLiteral("Enabled"), verb == "on"));
    if (verb == "toggle") {
        service.Toggle();
        return answered(std::nullopt);
    }
    if (verb == "pause") {
        bool isNumber = false;
        // An empty, negative or non-numeric argument fails to parse, so a bare "pause" gets the
        // error. Whether a parsed number is acceptable is for the service to decide.
        const uint minutes = argument.toUInt(&isNumber);
        return isNumber ? answered(service.pause(minutes))
                        : QByteArrayLiteral("error pause takes a number of minutes");
    }
    if (verb == "resume") {
        service.Resume();
        return answered(std::nullopt);
    }
    if (verb == "add-app")
        return answered(service.addApplication(argument));
    if (verb == "add-site")
        return answered(service.addWebsite(argument));
    // Compact JSON has no line breaks, which keeps the answer to one line.
    if (verb == "status")
        return QByteArrayLiteral("ok ") +
               QJsonDocument(QJsonObject::fromVariantMap(service.properties()))
                   .toJson(QJsonDocument::Compact);
    return QByteArrayLiteral("error unknown command");
}
