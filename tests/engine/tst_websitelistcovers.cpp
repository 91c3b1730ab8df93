// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/WebsiteListCovers.h"
#include "engine/WebsiteListIndex.h"
#include "model/WebsiteAddress.h"

#include <QTest>

// The list walk and the index the controller uses must give the same answer in every case.
class TestWebsiteListCovers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void covers_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("covered");

        // The matching entry stands second, so an implementation that looks only at the first one
        // fails.
        const QStringList example{QStringLiteral("other.org"), QStringLiteral("example.com")};
        QTest::newRow("equal") << QStringLiteral("example.com") << example << true;
        QTest::newRow("www of listed") << QStringLiteral("www.example.com") << example << true;
        QTest::newRow("two labels deeper") << QStringLiteral("a.b.example.com") << example << true;
        // A suffix counts only after a dot: "myexample.com" ends with "example.com", but the
        // character before it is "y".
        QTest::newRow("ends with the letters only")
            << QStringLiteral("myexample.com") << example << false;
        // The entry has to match at the end of the host; here the host's last labels are
        // "evil.net".
        QTest::newRow("listed host in the middle")
            << QStringLiteral("example.com.evil.net") << example << false;
        // Coverage runs from an entry down to its subdomains, never up to its parent.
        QTest::newRow("listed subdomain, parent in front")
            << QStringLiteral("example.com") << QStringList{QStringLiteral("docs.example.com")}
            << false;
        QTest::newRow("empty list") << QStringLiteral("example.com") << QStringList() << false;
        QTest::newRow("unicode host")
            << QStringLiteral("shop.bücher.de") << QStringList{QStringLiteral("bücher.de")} << true;
        // An entry needs no dot of its own; a single label covers each host beneath it.
        QTest::newRow("entry is a whole top-level domain")
            << QStringLiteral("anything.dk") << QStringList{QStringLiteral("dk")} << true;
        // "xn--caf-dma" is the punycode of "café", so host and entry must be brought to one form
        // before comparing.
        QTest::newRow("typed unicode, tab in punycode")
            << QStringLiteral("xn--caf-dma.fr") << QStringList{QStringLiteral("café.fr")} << true;
        QTest::newRow("typed punycode, tab in unicode")
            << QStringLiteral("www.münchen.de") << QStringList{QStringLiteral("xn--mnchen-3ya.de")}
            << true;
        // The accent counts: the host decodes to "café.fr", a different name from "cafe.fr".
        QTest::newRow("punycode of another name")
            << QStringLiteral("xn--caf-dma.fr") << QStringList{QStringLiteral("cafe.fr")} << false;
    }

    void covers()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, list);
        QFETCH(bool, covered);
        QCOMPARE(websiteListCovers(host, list), covered);
        // Both lookups get the same expected value, so a change to the matching rule in one has to
        // be made in the other.
        QCOMPARE(WebsiteListIndex(list).covers(host), covered);
    }

    // What the user types and what a browser's tab reports meet in the decision: the parser
    // turns some names to punycode and others to Unicode, by their ending.
    void typedEntryCoversItsTab_data()
    {
        // Each typed name must already be in the form the parser stores, because the test also
        // checks that normalizing leaves it unchanged.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");

        QTest::newRow("unicode name, ending outside the parser's list")
            << QStringLiteral("café.fr") << QStringLiteral("https://café.fr/");
        QTest::newRow("punycode name, ending on the parser's list")
            << QStringLiteral("xn--mnchen-3ya.de") << QStringLiteral("https://www.münchen.de/");
        // The two sides differ in spelling, and the address has a path besides; only the host may
        // take part in the match.
        QTest::newRow("unicode name, ending on the parser's list")
            << QStringLiteral("bücher.de") << QStringLiteral("https://xn--bcher-kva.de/x");
    }

    void typedEntryCoversItsTab()
    {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        const std::optional<QString> stored = normalizedWebsiteHost(typed);
        // QVERIFY leaves the test function on failure, so the dereference below is reached only
        // with a value.
        QVERIFY(stored);
        QCOMPARE(*stored, typed);
        const std::optional<QString> tab = hostOfTabAddress(QUrl(address));
        QVERIFY(tab);
        // The tab's host is looked up in a list holding just the stored entry, so a match can come
        // from nowhere else.
        QVERIFY(websiteListCovers(*tab, {*stored}));
        QVERIFY(WebsiteListIndex({*stored}).covers(*tab));
    }
};

QTEST_GUILESS_MAIN(TestWebsiteListCovers)
#include "tst_websitelistcovers.moc"
