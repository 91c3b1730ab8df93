// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/Appcast.h"
#include "update/VersionComparison.h"

#include <QTest>

namespace {

// Checks how versions are ordered and how a feed is turned into update items. This helper wraps
// item markup in a complete feed with the sparkle namespace declared, so a row only has to spell
// out what it is about. The tests keep two outcomes apart: an item that cannot be offered is left
// out without an error, while a document that is no feed gives an error and no items. Picking the
// newest item builds on the same version order.
QByteArray feedWith(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/"
           "sparkle\"><channel><title>Hushtone</title>" +
           items + "</channel></rss>";
}

} // namespace

class TestAppcast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionOrder_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        // Parts count as numbers: 10 is above 9, although "1.10" sorts before "1.9" as text.
        QTest::newRow("minor") << "1.9"
                               << "1.10";
        QTest::newRow("patch added") << "1.0"
                                     << "1.0.1";
        // Letters after a number mark a pre-release, so the longer string is the older version
        // here, unlike in the row above.
        QTest::newRow("pre-release before release") << "1.0b2"
                                                    << "1.0";
        QTest::newRow("beta numbers") << "1.0b2"
                                      << "1.0b10";
        QTest::newRow("beta before patch") << "1.0b1"
                                           << "1.0.1";
        // The second parts are too large for a 32-bit integer, and comparing them as text would
        // put the 9 after the 1.
        QTest::newRow("long numbers") << "2.99999999999999999"
                                      << "2.100000000000000000";
        QTest::newRow("build numbers") << "41"
                                       << "100";
    }

    void versionOrder()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        // Asked both ways round and against itself, so an order that holds in one direction only
        // does not pass.
        QVERIFY(compareVersions(older, newer) < 0);
        QVERIFY(compareVersions(newer, older) > 0);
        QCOMPARE(compareVersions(newer, newer), 0);
    }

    void equalVersions()
    {
        // A part of 00 has the value of 0, and a dot with nothing after it adds no part.
        QCOMPARE(compareVersions(QStringLiteral("1.0"), QStringLiteral("1.00")), 0);
        QCOMPARE(compareVersions(QStringLiteral("1.0"), QStringLiteral("1.0.")), 0);
    }

    void readsItems()
    {
        // The first item carries its versions in elements of their own and has both a link and an
        // enclosure. The second has only an enclosure, with the versions as attributes.
        const AppcastParse parse = parseAppcast(
            feedWith("<item><title>Hushtone 0.3</title><sparkle:version>30</sparkle:version>"
                     "<sparkle:shortVersionString>0.3</sparkle:shortVersionString>"
                     "<description><![CDATA[<h2>New</h2><ul><li>Faster <b>switching</b></li>"
                     "<script>alert(1)</script></ul>]]></description>"
                     "<link>https://hushtone.app/download</link>"
                     "<enclosure url=\"https://hushtone.app/hushtone-0.3.tar.gz\" length=\"10\" "
                     "type=\"application/octet-stream\"/></item>"
                     // Version and short version on the enclosure; the file itself is the link.
                     "<item><description>Plain notes &amp; fixes</description>"
                     "<enclosure url=\"https://hushtone.app/hushtone-0.2.tar.gz\" "
                     "sparkle:version=\"20\" sparkle:shortVersionString=\"0.2\"/></item>"));
        QVERIFY(!parse.error);
        QCOMPARE(parse.items.size(), 2);
        const AppcastItem &first = parse.items[0];
        QCOMPARE(first.version, QStringLiteral("30"));
        QCOMPARE(first.displayVersion, QStringLiteral("0.3"));
        // The link element wins over the address of the enclosure when an item has both.
        QCOMPARE(first.downloadLink, QUrl(QStringLiteral("https://hushtone.app/download")));
        // Tags are dropped and their text is kept, so a phrase with a bold word reads on without a
        // break.
        QVERIFY(first.releaseNotes.contains(QStringLiteral("Faster switching")));
        QVERIFY(!first.releaseNotes.contains(QLatin1Char('<')));
        const AppcastItem &second = parse.items[1];
        QCOMPARE(second.version, QStringLiteral("20"));
        QCOMPARE(second.displayVersion, QStringLiteral("0.2"));
        QCOMPARE(second.releaseNotes, QStringLiteral("Plain notes & fixes"));
        // Without a link element the address of the enclosure is used.
        QCOMPARE(second.downloadLink,
                 QUrl(QStringLiteral("https://hushtone.app/hushtone-0.2.tar.gz")));
    }

    void passesOverUnusableItems_data()
    {
        // Each row lacks one thing an item needs: a version, or a link that uses https. The file
        // link sits on an enclosure, so the rule is tried there as well.
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("no version")
            << QByteArray("<item><link>https://hushtone.app/download</link></item>");
        QTest::newRow("http link") << QByteArray(
            "<item><sparkle:version>9</sparkle:version><link>http://hushtone.app/d</link></item>");
        QTest::newRow("file link") << QByteArray("<item><sparkle:version>9</sparkle:version>"
                                                 "<enclosure url=\"file:///usr/bin/sh\"/></item>");
        QTest::newRow("no link") << QByteArray("<item><sparkle:version>9</sparkle:version></item>");
    }

    void passesOverUnusableItems()
    {
        QFETCH(QByteArray, item);
        const AppcastParse parse = parseAppcast(feedWith(item));
        // The feed around the item is sound, so leaving the item out must not count as an error.
        QVERIFY(!parse.error);
        QVERIFY(parse.items.isEmpty());
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::newRow("empty") << QByteArray();
        // Well-formed as XML, so it has to be turned down for not being a feed.
        QTest::newRow("html page") << QByteArray("<html><body>Not found</body></html>");
        // The first 120 bytes end inside the namespace address of the rss tag, so neither the
        // channel nor the item is reached.
        QTest::newRow("cut off")
            << feedWith("<item><sparkle:version>2</sparkle:version>").left(120);
        QTest::newRow("no channel") << QByteArray("<rss version=\"2.0\"></rss>");
        QTest::newRow("not xml") << QByteArray("{\"version\": \"2\"}");
    }

    void malformed()
    {
        QFETCH(QByteArray, feed);
        const AppcastParse parse = parseAppcast(feed);
        QVERIFY(parse.error);
        QVERIFY(parse.items.isEmpty());
    }

    void newestWins()
    {
        // Uses one string for both versions, so the items differ in nothing else.
        const auto item = [](const char *version) {
            return AppcastItem{QString::fromLatin1(version),
                               QString::fromLatin1(version),
                               {},
                               QUrl(QStringLiteral("https://hushtone.app"))};
        };
        // The newest stands in the middle, so taking the first or the last item fails, and so does
        // comparing as text, which would pick 1.9.
        QCOMPARE(newestItem({item("1.2"), item("1.10"), item("1.9")})->version,
                 QStringLiteral("1.10"));
        // An empty list has no newest item, and the result must say so.
        QVERIFY(!newestItem({}));
    }
};

QTEST_MAIN(TestAppcast)
#include "tst_appcast.moc"
