// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/WebsiteAddress.h"

#include <algorithm>

namespace {

bool isSchemeCharacter(QChar c, bool first)
{
    if (c.unicode() >= 0x80)
        return false;
    if (c.isLetter())
        return true;
    return !first && (c.isDigit() || c == u'+' || c == u'-' || c == u'.');
}

// Characters that can never stand in a host, even after percent-decoding; a host holding
// one of them can never match a browser tab, so the entry is rejected rather than kept.
bool isForbiddenInHost(QChar c)
{
    static const QString forbidden = QStringLiteral(" \"#%/<>?@[\\]^`{|}");
    return c.isSpace() || c.category() == QChar::Other_Control || forbidden.contains(c);
}

// The host of an absolute address, parsed by RFC 3986 rules without converting its
// characters, or none when the address has no authority or does not parse.
std::optional<QString> hostOfAbsoluteAddress(const QString &address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    for (qsizetype i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(address.at(i), i == 0))
            return std::nullopt;
    }
    if (!QStringView(address).mid(colon + 1).startsWith(u"//"))
        return std::nullopt;

    const qsizetype authorityStart = colon + 3;
    qsizetype authorityEnd = address.size();
    for (QChar end : {u'/', u'?', u'#'}) {
        const qsizetype at = address.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    QStringView hostAndPort =
        QStringView(address).mid(authorityStart, authorityEnd - authorityStart);
    const qsizetype at = hostAndPort.lastIndexOf(u'@');
    if (at >= 0)
        hostAndPort = hostAndPort.mid(at + 1);

    QStringView host = hostAndPort;
    QStringView port;
    if (hostAndPort.startsWith(u'[')) {
        const qsizetype close = hostAndPort.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        host = hostAndPort.mid(1, close - 1);
        const QStringView rest = hostAndPort.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return std::nullopt;
        port = rest.mid(1);
    } else if (const qsizetype portColon = hostAndPort.indexOf(u':'); portColon >= 0) {
        host = hostAndPort.first(portColon);
        port = hostAndPort.mid(portColon + 1);
    }
    for (QChar c : port) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }

    // Escapes can stand for capitals the lower-casing of the typed text did not see; a tab's
    // host is lower-cased after decoding, so the stored host must be too.
    const QString decoded = QUrl::fromPercentEncoding(host.toUtf8()).toLower();
    if (decoded.isEmpty())
        return std::nullopt;
    for (QChar c : decoded) {
        if (isForbiddenInHost(c) && !(hostAndPort.startsWith(u'[') && c == u':'))
            return std::nullopt;
    }
    return decoded;
}

} // namespace

std::optional<QString> normalizedWebsiteHost(const QString &text)
{
    QString entry = text.trimmed().toLower();
    if (entry.isEmpty())
        return std::nullopt;
    if (!entry.contains(QLatin1String("://")))
        entry.prepend(QLatin1String("https://"));

    std::optional<QString> host = hostOfAbsoluteAddress(entry);
    if (!host)
        return std::nullopt;
    if (!host->contains(u'.') || host->startsWith(u'.') || host->endsWith(u'.'))
        return std::nullopt;
    if (host->startsWith(QLatin1String("www.")))
        host->remove(0, 4);
    return host;
}

std::optional<QString> hostOfTabAddress(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    const QString host = address.host(QUrl::FullyDecoded);
    if (host.isEmpty())
        return std::nullopt;
    return host.toLower();
}

QString comparableHost(QStringView host)
{
    const bool ascii = std::all_of(host.begin(), host.end(), [](QChar c) { return c < u'\x80'; });
    if (ascii)
        return host.toString();
    const QByteArray ace = QUrl::toAce(host.toString());
    return ace.isEmpty() ? host.toString() : QString::fromLatin1(ace).toLower();
}
