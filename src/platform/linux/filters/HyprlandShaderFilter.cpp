// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/HyprlandShaderFilter.h"

#include "engine/SystemColorFilterLog.h"
#include "model/DefaultsStore.h"
#include "platform/linux/common/PollUntil.h"
#include "platform/linux/common/SafeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVersionNumber>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <variant>

namespace {
using Clock = std::chrono::steady_clock;

const QByteArray optionName = "decoration:screen_shader";
const QString shaderKey = QStringLiteral("screen_shader");
// What Hyprland answers for a string option that holds nothing.
const QString emptyValue = QStringLiteral("[[EMPTY]]");
constexpr qsizetype longestReply = 64 * 1024;

// Every pixel takes its own luma (Rec. 709 weights), as the other backends' filters do.
// Hyprland links the screen shader with a vertex shader of its own, and GLSL ES links no mixed
// versions: up to 0.48 that vertex shader is GLSL ES 1.00, since 0.49 a first line of
// "#version 300 es" selects a 3.00 one, which is the default from 0.50 on.
const QByteArray grayscaleShaderEs100 =
    "// Hushtone's grayscale filter.\n"
    "precision highp float;\n"
    "varying vec2 v_texcoord;\n"
    "uniform sampler2D tex;\n"
    "\n"
    "void main() {\n"
    "    vec4 color = texture2D(tex, v_texcoord);\n"
    "    float luma = dot(color.rgb, vec3(0.2126, 0.7152, 0.0722));\n"
    "    gl_FragColor = vec4(vec3(luma), color.a);\n"
    "}\n";
const QByteArray grayscaleShaderEs300 =
    "#version 300 es\n"
    "// Hushtone's grayscale filter.\n"
    "precision highp float;\n"
    "in vec2 v_texcoord;\n"
    "uniform sampler2D tex;\n"
    "out vec4 fragColor;\n"
    "\n"
    "void main() {\n"
    "    vec4 color = texture(tex, v_texcoord);\n"
    "    float luma = dot(color.rgb, vec3(0.2126, 0.7152, 0.0722));\n"
    "    fragColor = vec4(vec3(luma), color.a);\n"
    "}\n";
const QVersionNumber firstEs300Version(0, 49);

// What Hyprland answers "keyword" with where it reads its configuration as Lua: 0.55 and 0.56
// say so, 0.57 no longer knows the request.
bool refusesKeywordForLua(const QByteArray &reply)
{
    const QByteArray text = reply.trimmed();
    return text.startsWith("keyword can't work with non-legacy parsers") ||
           text == "unknown request";
}

// A Lua string literal holding exactly these bytes: anything but plain printable characters
// goes as a decimal escape, so no value can end the literal or run as code.
QByteArray luaString(const QByteArray &bytes)
{
    QByteArray literal = "\"";
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7f && byte != '"' && byte != '\\')
            literal.append(byte);
        else
            literal.append('\\').append(QByteArray::number(code).rightJustified(3, '0'));
    }
    return literal.append('"');
}

class SocketFd {
public:
    SocketFd() : fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~SocketFd()
    {
        if (fd >= 0)
            close(fd);
    }
    SocketFd(const SocketFd &) = delete;
    SocketFd &operator=(const SocketFd &) = delete;

    const int fd;
};

bool connectWithin(int fd, const QByteArray &path, Clock::time_point deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    if (!pollUntil(fd, POLLOUT, deadline)) {
        errno = ETIMEDOUT;
        return false;
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return false;
    errno = error;
    return error == 0;
}

bool sendWithin(int fd, QByteArray data, Clock::time_point deadline)
{
    while (!data.isEmpty()) {
        const ssize_t sent = send(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL);
        if (sent > 0)
            data.remove(0, sent);
        else if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else if (sent < 0 && errno == EAGAIN && !pollUntil(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

// Hyprland answers and closes the connection; the answer is everything up to the close.
std::optional<QByteArray> receiveWithin(int fd, Clock::time_point deadline)
{
    QByteArray reply;
    char buffer[4096];
    for (;;) {
        const ssize_t received = recv(fd, buffer, sizeof buffer, 0);
        if (received == 0)
            return reply;
        if (received > 0) {
            reply.append(buffer, received);
            if (reply.size() > longestReply)
                return std::nullopt;
        } else if (errno != EAGAIN && errno != EINTR) {
            return std::nullopt;
        } else if (errno == EAGAIN && !pollUntil(fd, POLLIN, deadline)) {
            return std::nullopt;
        }
    }
}

using Probe = FilterProbe<HyprlandShaderFilter>;

// The instance's request socket: under the runtime directory since Hyprland 0.40, under /tmp
// before. The signature names a directory, never a path of its own. A probe without a
// filter says why there is no socket to use.
std::variant<QString, Probe> requestSocketPath()
{
    const QString signature = qEnvironmentVariable("HYPRLAND_INSTANCE_SIGNATURE");
    if (signature.isEmpty())
        return Probe::missing(FilterUnavailability::notRunning,
                              QStringLiteral("Hyprland is not running"));
    if (signature.contains(u'/') || signature.startsWith(u'.'))
        return Probe::missing(
            FilterUnavailability::unusable,
            QStringLiteral("the Hyprland instance signature \"%1\" is not a name").arg(signature));
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        candidates.append(runtime + QStringLiteral("/hypr/") + signature +
                          QStringLiteral("/.socket.sock"));
    candidates.append(QStringLiteral("/tmp/hypr/") + signature + QStringLiteral("/.socket.sock"));
    for (const QString &candidate : candidates)
        if (QFileInfo::exists(candidate))
            return candidate;
    return Probe::missing(FilterUnavailability::noAnswer,
                          QStringLiteral("Hyprland runs, but its request socket is not there"));
}

// Hyprland takes the rest of the request as the value, up to a comment sign; a path it
// would read differently is not handed over.
bool isPlainPath(const QString &path)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\x00-\\x1f\\x7f#;]"));
    return QDir::isAbsolutePath(path) && !path.contains(unsafe) && path.trimmed() == path;
}

QString withoutQuotes(QString text)
{
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    return text;
}

} // namespace

FilterProbe<HyprlandShaderFilter> HyprlandShaderFilter::probe(DefaultsStore &store)
{
    std::variant<QString, Probe> found = requestSocketPath();
    if (Probe *missing = std::get_if<Probe>(&found))
        return std::move(*missing);
    const QString &socketPath = std::get<QString>(found);
    if (QFile::encodeName(socketPath).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return Probe::missing(
            FilterUnavailability::unusable,
            QStringLiteral("Hyprland's request socket path is too long: %1").arg(socketPath));
    const QString shaderPath =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
        QStringLiteral("/grayscale-screen-shader.frag");
    if (!isPlainPath(shaderPath))
        return Probe::missing(
            FilterUnavailability::unusable,
            QStringLiteral("cannot hand Hyprland a shader at %1").arg(shaderPath));
    std::unique_ptr<HyprlandShaderFilter> filter(
        new HyprlandShaderFilter(store, socketPath, shaderPath));
    if (!filter->currentShader())
        return Probe::missing(FilterUnavailability::noAnswer,
                              QStringLiteral("Hyprland does not answer for its screen shader"));
    if (const std::optional<QByteArray> reply = filter->request("j/version"))
        filter->m_version = versionOfReply(*reply);
    return {std::move(filter), {}, {}};
}

HyprlandShaderFilter::HyprlandShaderFilter(DefaultsStore &store, QString socketPath,
                                           QString shaderPath)
    : m_store(store), m_socketPath(std::move(socketPath)), m_shader(std::move(shaderPath))
{}

void HyprlandShaderFilter::setEnabled(bool enabled)
{
    if (!enabled) {
        restoreUserShader();
        return;
    }
    // Without the user's own value in hand, theirs would be lost: no switch then.
    if (keepUserShaderOnce() && writeShaderFile())
        setShader(m_shader);
}

bool HyprlandShaderFilter::isEnabled()
{
    return currentShader() == m_shader;
}

std::optional<QVersionNumber> HyprlandShaderFilter::versionOfReply(const QByteArray &reply)
{
    const QJsonValue version = QJsonDocument::fromJson(reply).object().value(u"version");
    const QVersionNumber number = QVersionNumber::fromString(version.toString());
    return number.isNull() ? std::nullopt : std::optional(number);
}

QByteArray HyprlandShaderFilter::shaderSource() const
{
    // Versions since 0.49 take the newer form; so does one that does not say its version.
    return m_version && *m_version < firstEs300Version ? grayscaleShaderEs100
                                                       : grayscaleShaderEs300;
}

std::optional<QString> HyprlandShaderFilter::screenShaderOfReply(const QByteArray &reply)
{
    std::optional<QString> value;
    const QJsonDocument document = QJsonDocument::fromJson(reply);
    if (document.isObject()) {
        const QJsonValue text = document.object().value(QStringLiteral("str"));
        if (text.isString())
            value = text.toString();
    } else {
        static const QRegularExpression textLine(QStringLiteral("^\\s*str: ?(.*)$"),
                                                 QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = textLine.match(QString::fromUtf8(reply));
        if (match.hasMatch())
            value = withoutQuotes(match.captured(1));
    }
    if (value == emptyValue)
        value = QString();
    return value;
}

std::optional<QByteArray> HyprlandShaderFilter::request(const QByteArray &command) const
{
    const Clock::time_point deadline = Clock::now() + requestTimeout;
    const SocketFd socket;
    const QByteArray path = QFile::encodeName(m_socketPath);
    if (socket.fd < 0 || !connectWithin(socket.fd, path, deadline)) {
        qCWarning(lcSystemColorFilter, "Cannot reach Hyprland at %s: %s", path.constData(),
                  std::strerror(errno));
        return std::nullopt;
    }
    std::optional<QByteArray> reply;
    if (sendWithin(socket.fd, command, deadline))
        reply = receiveWithin(socket.fd, deadline);
    if (!reply)
        qCWarning(lcSystemColorFilter, "Hyprland did not answer \"%s\" within %lld ms",
                  command.constData(), static_cast<long long>(requestTimeout.count()));
    return reply;
}

std::optional<QString> HyprlandShaderFilter::currentShader() const
{
    // "j/": the answer in JSON, whose form has stayed put across Hyprland's versions.
    const std::optional<QByteArray> reply = request("j/getoption " + optionName);
    return reply ? screenShaderOfReply(*reply) : std::nullopt;
}

bool HyprlandShaderFilter::setShader(const QString &path)
{
    const QByteArray value = QFile::encodeName(path);
    std::optional<QByteArray> reply;
    if (!m_speaksLua) {
        // The leading "/" ends the (empty) flags, so a slash in the value is not read as one.
        reply = request("/keyword " + optionName + ' ' + value);
        if (!reply)
            return false;
        m_speaksLua = refusesKeywordForLua(*reply);
    }
    if (m_speaksLua) {
        reply = request("/eval hl.config({ decoration = { screen_shader = " + luaString(value) +
                        " } })");
        if (!reply)
            return false;
    }
    if (reply->trimmed() != "ok") {
        qCWarning(lcSystemColorFilter, "Hyprland refused the screen shader \"%s\": %s",
                  qPrintable(path), reply->left(200).constData());
        return false;
    }
    return true;
}

bool HyprlandShaderFilter::writeShaderFile() const
{
    std::optional<QString> refused = SafeFileWriter::makeFolder(QFileInfo(m_shader).absolutePath());
    if (!refused)
        refused = SafeFileWriter::writeFile(m_shader, shaderSource());
    if (refused)
        qCCritical(lcSystemColorFilter, "Could not write the screen shader: %s",
                   qPrintable(*refused));
    return !refused;
}

bool HyprlandShaderFilter::keepUserShaderOnce()
{
    if (m_store.value(savedSettingsKey()))
        return true;
    const std::optional<QString> current = currentShader();
    if (!current)
        return false;
    // Our own shader in place with no copy kept: a run that could not keep one left it on.
    const QJsonValue userValue =
        *current == m_shader ? QJsonValue(QString()) : QJsonValue(*current);
    m_store.write(
        savedSettingsKey(),
        QJsonDocument(QJsonObject{{shaderKey, userValue}}).toJson(QJsonDocument::Compact));
    return true;
}

void HyprlandShaderFilter::restoreUserShader()
{
    const std::optional<QVariant> kept = m_store.value(savedSettingsKey());
    if (!kept) {
        // Nothing borrowed: the user's own shader stays, only ours is taken away.
        if (currentShader() == m_shader)
            setShader(QString());
        return;
    }
    // The user's value goes back as Hyprland gave it, even where it is not a plain path.
    const QJsonObject saved = QJsonDocument::fromJson(kept->toByteArray()).object();
    if (setShader(saved.value(shaderKey).toString()))
        m_store.remove(savedSettingsKey());
}
