// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/Appcast.h"

#include "update/VersionComparison.h"

#include <QTextDocumentFragment>
#include <QXmlStreamReader>

namespace {

// Turns the bytes of an RSS feed into a list of releases and picks the highest version from such a
// list. parseAppcast walks rss, channel and item in one forward pass; readItem collects an item's
// raw strings, and itemFrom validates them into an AppcastItem or drops the item. Malformed XML
// yields an error and no items at all, whereas an unusable item is passed over without an error.
constexpr QLatin1StringView sparkleNamespace{"http://www.andymatuschak.org/xml-namespaces/sparkle"};

QString plainText(const QString &notes)
{
    const QString trimmed = notes.trimmed();
    // Plain notes bypass the HTML conversion, which would fold their line breaks into spaces.
    if (!Qt::mightBeRichText(trimmed))
        return trimmed;
    return QTextDocumentFragment::fromHtml(trimmed).toPlainText().trimmed();
}

std::optional<QUrl> httpsLink(const QString &text)
{
    const QUrl link(text.trimmed(), QUrl::StrictMode);
    if (!link.isValid() || link.scheme() != QLatin1String("https") || link.host().isEmpty())
        return std::nullopt;
    return link;
}

// An empty string stands for an absent element; the fallbacks in itemFrom rely on that.
struct ItemFields {
    QString version;
    QString shortVersion;
    QString description;
    QString enclosureUrl;
    QString enclosureVersion;
    QString enclosureShortVersion;
    QString link;
};

std::optional<AppcastItem> itemFrom(const ItemFields &fields)
{
    // The item's own element wins over the enclosure's attribute: with 120 in the element and 119
    // in the attribute, the release is 120.
    const QString version =
        (fields.version.isEmpty() ? fields.enclosureVersion : fields.version).trimmed();
    if (version.isEmpty())
        return std::nullopt;
    // The page the feed links to first; the enclosure's file otherwise. Opening it only
    // hands it to the browser.
    auto download = httpsLink(fields.link);
    if (!download)
        download = httpsLink(fields.enclosureUrl);
    if (!download)
        return std::nullopt;
    QString display =
        fields.shortVersion.isEmpty() ? fields.enclosureShortVersion : fields.shortVersion;
    display = display.trimmed();
    return AppcastItem{version, display.isEmpty() ? version : display,
                       plainText(fields.description), *download};
}

// Expects the reader on an item's start tag and leaves it on the matching end tag. Each branch has
// to consume its element whole, or the loop would step into a child or stop at the wrong end tag.
// A repeated element replaces the earlier value.
ItemFields readItem(QXmlStreamReader &xml)
{
    ItemFields fields;
    while (xml.readNextStartElement()) {
        const bool sparkle = xml.namespaceUri() == sparkleNamespace;
        const auto name = xml.name();
        if (sparkle && name == QLatin1String("version")) {
            fields.version = xml.readElementText();
        } else if (sparkle && name == QLatin1String("shortVersionString")) {
            fields.shortVersion = xml.readElementText();
        } else if (!sparkle && name == QLatin1String("description")) {
            // Notes may contain markup as child elements; the default mode raises an error on a
            // child, which would reject the whole feed.
            fields.description = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (!sparkle && name == QLatin1String("link")) {
            fields.link = xml.readElementText();
        } else if (!sparkle && name == QLatin1String("enclosure")) {
            const auto attributes = xml.attributes();
            fields.enclosureUrl = attributes.value(QLatin1String("url")).toString();
            fields.enclosureVersion =
                attributes.value(sparkleNamespace, QLatin1String("version")).toString();
            fields.enclosureShortVersion =
                attributes.value(sparkleNamespace, QLatin1String("shortVersionString")).toString();
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return fields;
}

} // namespace

AppcastParse parseAppcast(const QByteArray &feed)
{
    AppcastParse result;
    QXmlStreamReader xml(feed);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rss")) {
        result.error = QStringLiteral("not an RSS feed");
        return result;
    }
    bool sawChannel = false;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("channel")) {
            xml.skipCurrentElement();
            continue;
        }
        sawChannel = true;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("item")) {
                xml.skipCurrentElement();
                continue;
            }
            if (auto item = itemFrom(readItem(xml)))
                result.items.append(*item);
        }
    }
    // The loops also stop at an XML error, so items read before it are discarded; a feed that was
    // cut off does not pass as a shorter one.
    if (xml.hasError()) {
        result.items.clear();
        result.error = xml.errorString();
    } else if (!sawChannel) {
        result.error = QStringLiteral("the feed has no channel");
    }
    return result;
}

std::optional<AppcastItem> newestItem(const QList<AppcastItem> &items)
{
    std::optional<AppcastItem> newest;
    for (const AppcastItem &item : items) {
        // The feed need not be sorted, and the first of equal versions stays: 1.2, 1.10, 1.10
        // gives the second item.
        if (!newest || compareVersions(item.version, newest->version) > 0)
            newest = item;
    }
    return newest;
}
