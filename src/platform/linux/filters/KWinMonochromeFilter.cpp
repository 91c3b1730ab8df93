// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/KWinMonochromeFilter.h"

#include "engine/SystemColorFilterLog.h"
#include "model/DefaultsStore.h"
#include "platform/linux/common/BoundedDBusCall.h"
#include "platform/linux/filters/KConfigGroupEdit.h"

#include <QDBusMessage>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// Grays the screen by putting KWin's colour-blindness effect into its monochrome mode, through two
// keys in kwinrc and calls over D-Bus. Probing walks through the conditions for this and builds
// the filter only when they hold. Switching on copies the user's values to the store, writes
// kwinrc, then tells KWin; switching off writes the copy back, tells KWin and drops the copy. That
// copy is the shared state: while it exists, kwinrc may hold the filter's values instead of the
// user's. The file has to be written before the calls go out, since they are what makes KWin take
// up the new values.
const QString kwinService = QStringLiteral("org.kde.KWin");
const QString effectsPath = QStringLiteral("/Effects");
const QString effectsInterface = QStringLiteral("org.kde.kwin.Effects");
const QString effectName = QStringLiteral("colorblindnesscorrection");
const QByteArray effectGroup = "Effect-colorblindnesscorrection";
const QByteArray modeKey = "Mode";
const QByteArray intensityKey = "Intensity";
const QByteArray monochromeMode = "3";
const QByteArray fullIntensity = "1.0";

// Reverses textJson. A JSON null or a missing key gives none, which writeKwinrc passes on as a
// removal: {"Intensity":"0.5","Mode":null} sets Intensity to 0.5 and removes Mode.
std::optional<QByteArray> jsonText(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString().toUtf8();
}

// Null records that the key was absent, which must stay distinct from a key with an empty value.
QJsonValue textJson(const std::optional<QByteArray> &text)
{
    return text ? QJsonValue(QString::fromUtf8(*text)) : QJsonValue(QJsonValue::Null);
}

// A missing file reads as empty text, in which no key is set.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Each check rests on the one before it: an owner of the name to call, an answer to read, a
// version that knows the mode, and then KWin's own word on the effect.
FilterProbe<KWinMonochromeFilter> KWinMonochromeFilter::probe(DefaultsStore &store,
                                                              const QDBusConnection &bus)
{
    using Probe = FilterProbe<KWinMonochromeFilter>;
    if (!nameHasOwner(bus, kwinService))
        return Probe::missing(FilterUnavailability::notRunning,
                              QStringLiteral("KWin is not running"));
    const QDBusMessage reply = callBounded(bus, kwinService, QStringLiteral("/KWin"), kwinService,
                                           QStringLiteral("supportInformation"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return Probe::missing(
            FilterUnavailability::noAnswer,
            QStringLiteral("KWin did not say which version it is: %1").arg(reply.errorMessage()));
    const std::optional<QVersionNumber> version =
        reportedVersion(reply.arguments().constFirst().toString());
    // An answer without a version line counts as too old. 6.5.90 is below 6.6 and refused; 6.6.0
    // is not below it and passes.
    if (!version || *version < minimumVersion())
        return Probe::missing(
            FilterUnavailability::tooOld,
            QStringLiteral("KWin %1 has no monochrome filter; it needs %2 or newer")
                .arg(version ? version->toString() : QStringLiteral("of unknown version"),
                     minimumVersion().toString()));
    // Without OpenGL KWin composites with QPainter, cannot run the effect, and its loadEffect
    // then fails without saying why. Only a plain "no" counts: a KWin that refuses or does not
    // answer the question is left to the switch's own read-back.
    const QDBusMessage supported = callBounded(bus, kwinService, effectsPath, effectsInterface,
                                               QStringLiteral("isEffectSupported"), {effectName});
    if (supported.type() == QDBusMessage::ReplyMessage && !supported.arguments().isEmpty() &&
        !supported.arguments().constFirst().toBool())
        return Probe::missing(FilterUnavailability::needsOpenGL,
                              QStringLiteral("KWin cannot run its colour-blindness correction "
                                             "effect here: the effect needs KWin to composite "
                                             "with OpenGL, and this session has no usable "
                                             "OpenGL driver"));
    // The generic location is the directory shared by all programs, where KWin keeps its file, not
    // a subdirectory for this program.
    const QString configDirectory =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The constructor is private, so std::make_unique could not call it.
    return {std::unique_ptr<KWinMonochromeFilter>(
                new KWinMonochromeFilter(store, bus, configDirectory + QStringLiteral("/kwinrc"))),
            {},
            {}};
}

std::optional<QVersionNumber>
KWinMonochromeFilter::reportedVersion(const QString &supportInformation)
{
    // The multiline option lets ^ match at each line start, as the version stands somewhere inside
    // a longer text. The capture takes digits and dots only, so a suffix after the number is left
    // out.
    static const QRegularExpression versionLine(QStringLiteral("^KWin version: *(\\d+(\\.\\d+)*)"),
                                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = versionLine.match(supportInformation);
    if (!match.hasMatch())
        return std::nullopt;
    return QVersionNumber::fromString(match.captured(1));
}

KWinMonochromeFilter::KWinMonochromeFilter(DefaultsStore &store, const QDBusConnection &bus,
                                           QString kwinrcPath)
    : m_store(store), m_bus(bus), m_kwinrcPath(std::move(kwinrcPath))
{}

void KWinMonochromeFilter::setEnabled(bool enabled)
{
    // The effect calls are not awaited: the bus delivers them in order, so the read-back
    // that follows sees their outcome, and a hung KWin costs only that one bounded wait.
    if (enabled) {
        // Must come before the write, or the filter's own mode would be stored as the user's.
        keepUserSettingsOnce();
        if (!writeKwinrc(monochromeMode, fullIntensity))
            return;
        // An effect that is already loaded, perhaps in the user's own mode, has to re-read its
        // settings; one that is not loaded has to be loaded. Both calls go out, so the current
        // state need not be asked first.
        sendToEffects(QStringLiteral("reconfigureEffect"));
        sendToEffects(QStringLiteral("loadEffect"));
    } else {
        restoreUserSettings();
    }
}

bool KWinMonochromeFilter::isEnabled()
{
    const QByteArray kwinrc = readFile(m_kwinrcPath);
    // Neither test is enough alone: the effect may be loaded in another mode, and the mode may
    // stand in the file while the effect is not loaded. The file is checked first, so a different
    // mode costs no bus call.
    return kconfigValue(kwinrc, effectGroup, modeKey) == monochromeMode && isEffectLoaded();
}

void KWinMonochromeFilter::keepUserSettingsOnce()
{
    // An existing copy comes from a switch-on that was not undone, possibly in an earlier run.
    // kwinrc may hold the filter's values by now, so the copy must not be replaced.
    if (m_store.value(savedSettingsKey()))
        return;
    const QByteArray kwinrc = readFile(m_kwinrcPath);
    QJsonObject saved;
    saved.insert(QString::fromLatin1(modeKey),
                 textJson(kconfigValue(kwinrc, effectGroup, modeKey)));
    saved.insert(QString::fromLatin1(intensityKey),
                 textJson(kconfigValue(kwinrc, effectGroup, intensityKey)));
    // With Mode=1 and no Intensity in kwinrc, the stored text is {"Intensity":null,"Mode":"1"}.
    m_store.write(savedSettingsKey(), QJsonDocument(saved).toJson(QJsonDocument::Compact));
}

void KWinMonochromeFilter::restoreUserSettings()
{
    const std::optional<QVariant> kept = m_store.value(savedSettingsKey());
    const QJsonObject saved =
        kept ? QJsonDocument::fromJson(kept->toByteArray()).object() : QJsonObject();
    // Without a copy kwinrc is left alone and only the effect call below is sent. If the write
    // fails, the copy stays in the store and the effect stays as it is, so a later switch-off can
    // try again.
    if (kept && !writeKwinrc(jsonText(saved, QString::fromLatin1(modeKey)),
                             jsonText(saved, QString::fromLatin1(intensityKey))))
        return;
    // A colour-blindness correction the user enabled stays on, in the user's own mode.
    const bool enabledByUser = kconfigValue(readFile(m_kwinrcPath), "Plugins",
                                            "colorblindnesscorrectionEnabled") == "true";
    sendToEffects(enabledByUser ? QStringLiteral("reconfigureEffect")
                                : QStringLiteral("unloadEffect"));
    if (kept)
        m_store.remove(savedSettingsKey());
}

bool KWinMonochromeFilter::writeKwinrc(const std::optional<QByteArray> &mode,
                                       const std::optional<QByteArray> &intensity)
{
    // None removes the key, so a key the user never had is gone again after the restore.
    const QByteArray edited = kconfigEdited(readFile(m_kwinrcPath), effectGroup,
                                            {{modeKey, mode}, {intensityKey, intensity}});
    // QSaveFile writes to a temporary file and replaces kwinrc only at commit. A failed or short
    // write therefore leaves the old file whole.
    QSaveFile file(m_kwinrcPath);
    if (file.open(QIODevice::WriteOnly) && file.write(edited) == edited.size() && file.commit())
        return true;
    qCCritical(lcSystemColorFilter, "Could not write %s: %s", qPrintable(m_kwinrcPath),
               qPrintable(file.errorString()));
    return false;
}

void KWinMonochromeFilter::sendToEffects(const QString &method)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(kwinService, effectsPath, effectsInterface, method);
    message.setArguments({effectName});
    m_bus.send(message);
}

bool KWinMonochromeFilter::isEffectLoaded()
{
    // An error, a timeout or an empty reply counts as not loaded.
    const QDBusMessage reply = callBounded(m_bus, kwinService, effectsPath, effectsInterface,
                                           QStringLiteral("isEffectLoaded"), {effectName});
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}
