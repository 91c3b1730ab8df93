// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/frontmost/ShellExtensionFacts.h"

#include "platform/linux/common/AsyncBusCall.h"
#include "platform/linux/frontmost/GnomeShellExtensionSetup.h"

#include <memory>
#include <QDBusArgument>
#include <QDBusMessage>

namespace {

// Turns D-Bus answers about GNOME Shell into facts through a chain of callbacks. A check of the
// name's owner comes first, and its answer either ends the chain with default facts or sends two
// independent queries. Their answers meet in one shared record, so they may arrive in either
// order. The extension query also works alone; there a failed call and an extension without a
// state both come out as nullopt.
const QString shellService = QStringLiteral("org.gnome.Shell");

std::optional<LoadedShellExtension> loadedExtensionOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // QtDBus leaves a dictionary inside the variant as a QDBusArgument, so it has to be unpacked
    // with qdbus_cast before its keys can be read.
    const QVariantMap info =
        qdbus_cast<QVariantMap>(reply.arguments().constFirst().value<QDBusArgument>());
    // A valid reply may still describe no extension; the missing key tells that apart from a state
    // of 0.
    if (!info.contains(QStringLiteral("state")))
        return std::nullopt;
    // The shell's JavaScript numbers travel as doubles, so 1.0 becomes 1 here. A missing error
    // turns into an empty string.
    return LoadedShellExtension{static_cast<int>(info.value(QStringLiteral("state")).toDouble()),
                                info.value(QStringLiteral("error")).toString()};
}

} // namespace

void askLoadedShellExtension(
    const QDBusConnection &bus, QObject *context,
    std::function<void(const std::optional<LoadedShellExtension> &loaded)> answered)
{
    callBoundedAsync(bus, shellService, QStringLiteral("/org/gnome/Shell"),
                     QStringLiteral("org.gnome.Shell.Extensions"),
                     QStringLiteral("GetExtensionInfo"), {QString::fromLatin1(shellExtensionUuid)},
                     context, [answered = std::move(answered)](const QDBusMessage &reply) {
                         answered(loadedExtensionOf(reply));
                     });
}

void askShellExtensionFacts(const QDBusConnection &bus, QObject *context,
                            std::function<void(const ShellExtensionFacts &facts)> answered)
{
    // The lambda is mutable so that it can move `answered` on into the shared record; it can
    // therefore serve one answer only.
    askNameHasOwner(bus, shellService, context,
                    [bus, context, answered = std::move(answered)](bool owned) mutable {
                        if (!owned) {
                            answered({});
                            return;
                        }
                        // The two questions go out together; whichever answer comes second
                        // completes the facts.
                        struct Gathering {
                            ShellExtensionFacts facts{true, std::nullopt, std::nullopt};
                            // Set before either query goes out: the first answer takes it to 1,
                            // the second to 0, which hands over the facts.
                            int answersOut = 2;
                            std::function<void(const ShellExtensionFacts &facts)> answered;
                        };
                        // Both callbacks hold the record, so it outlives this lambda and is freed
                        // with the last of them.
                        auto gathering = std::make_shared<Gathering>();
                        gathering->answered = std::move(answered);
                        const auto oneIn = [gathering] {
                            if (--gathering->answersOut == 0)
                                gathering->answered(gathering->facts);
                        };
                        askRunningShellMajorVersion(bus, context,
                                                    [gathering, oneIn](std::optional<int> major) {
                                                        // An unknown version is stored and counted like a
                                                        // known one; otherwise the count would never reach
                                                        // 0.
                                                        gathering->facts.shellMajor = major;
                                                        oneIn();
                                                    });
                        askLoadedShellExtension(
                            bus, context,
                            [gathering, oneIn](const std::optional<LoadedShellExtension> &loaded) {
                                // Stored before the count drops, because oneIn may pass the facts
                                // on at once.
                                gathering->facts.loaded = loaded;
                                oneIn();
                            });
                    });
}
