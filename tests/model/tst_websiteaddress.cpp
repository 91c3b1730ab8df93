// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/WebsiteAddress.h"

#include <QTest>

class TestWebsiteAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalizedWebsiteHost_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("host"); // empty: rejected

        QTest::newRow("plain") << QStringLiteral("example.com") << QStringLiteral("example.com");
        QTest::newRow("blanks, line break, capitals")
            << QStringLiteral(" \t Example.COM\n") << QStringLiteral("example.com");
        // No-break space, next line and the Unicode line and paragraph separators count as
        // surrounding blanks too.
        QTest::newRow("unicode blanks around")
            << QStringLiteral("\u00a0\u2028news.example.org\u2029\u0085")
            << QStringLiteral("news.example.org");
        QTest::newRow("full address")
            << QStringLiteral("HTTPS://www.Example.com:8443/path/to?q=1#top")
            << QStringLiteral("example.com");
        // The colon after "someone" must not be taken for the end of a scheme; everything up to
        // the "@" is dropped.
        QTest::newRow("user information without scheme")
            << QStringLiteral("someone:secret@mail.example.com")
            << QStringLiteral("mail.example.com");
        QTest::newRow("path without scheme")
            << QStringLiteral("reddit.com/r/all") << QStringLiteral("reddit.com");
        // The slash belongs to the query here. Cutting only at the first slash would leave
        // "example.com?x=a".
        QTest::newRow("query right after host")
            << QStringLiteral("example.com?x=a/b") << QStringLiteral("example.com");
        QTest::newRow("other scheme")
            << QStringLiteral("ftp://files.example.net/pub") << QStringLiteral("files.example.net");
        QTest::newRow("only one www removed")
            << QStringLiteral("www.www.example.com") << QStringLiteral("www.example.com");
        QTest::newRow("www removed after the checks")
            << QStringLiteral("www.com") << QStringLiteral("com");
        QTest::newRow("percent escapes decoded")
            << QStringLiteral("https://ex%61mple.com/") << QStringLiteral("example.com");
        // Decoding comes before lower-casing: %41%42 becomes "AB" and then "ab".
        QTest::newRow("escaped capitals lower-cased, as tab hosts are")
            << QStringLiteral("%41%42.example") << QStringLiteral("ab.example");
        QTest::newRow("unicode host kept as typed")
            << QStringLiteral("Bücher.DE") << QStringLiteral("bücher.de");
        // Neither spelling is converted into the other, so this host and "bücher.de" stay
        // different results.
        QTest::newRow("punycode host kept as typed")
            << QStringLiteral("xn--bcher-kva.de") << QStringLiteral("xn--bcher-kva.de");
        QTest::newRow("full unicode lower-casing")
            << QStringLiteral("ÆRØ.DK") << QStringLiteral("ærø.dk");
        QTest::newRow("ipv4") << QStringLiteral("127.0.0.1:8080") << QStringLiteral("127.0.0.1");

        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("all blank") << QStringLiteral(" \n\t ") << QString();
        QTest::newRow("no dot") << QStringLiteral("localhost") << QString();
        QTest::newRow("leading dot") << QStringLiteral(".example.com") << QString();
        QTest::newRow("trailing dot") << QStringLiteral("example.com.") << QString();
        QTest::newRow("space inside host") << QStringLiteral("exa mple.com") << QString();
        // %20 becomes a space on decoding, so the check for blanks has to look at the decoded
        // host.
        QTest::newRow("escaped space inside host") << QStringLiteral("exa%20mple.com") << QString();
        QTest::newRow("port not a number") << QStringLiteral("example.com:http") << QString();
        QTest::newRow("no host") << QStringLiteral("https:///path.html") << QString();
        QTest::newRow("scheme without authority") << QStringLiteral("a:b://c.d") << QString();
        QTest::newRow("bad scheme") << QStringLiteral("1http://example.com") << QString();
        // The brackets hold a well-formed host, but the dot rule refuses it, while an IPv4 address
        // passes.
        QTest::newRow("ipv6 has no dot") << QStringLiteral("http://[::1]:80/") << QString();
    }

    void normalizedWebsiteHost()
    {
        QFETCH(QString, typed);
        QFETCH(QString, host);
        // The leading "::" is needed: inside the class the plain name finds this test function,
        // which hides the free one.
        const std::optional<QString> result = ::normalizedWebsiteHost(typed);
        QCOMPARE(result.value_or(QString()), host);
        // An empty optional and one holding an empty string look alike in the comparison above;
        // this check tells them apart.
        QCOMPARE(result.has_value(), !host.isEmpty());
    }

    void hostOfTabAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host"); // empty: no website

        QTest::newRow("https") << QStringLiteral("https://www.Example.com/a?b#c")
                               << QStringLiteral("www.example.com");
        QTest::newRow("http with port")
            << QStringLiteral("HTTP://127.0.0.1:8000/") << QStringLiteral("127.0.0.1");
        QTest::newRow("user information") << QStringLiteral("https://u:p@docs.example.com/")
                                          << QStringLiteral("docs.example.com");
        QTest::newRow("no dot needed")
            << QStringLiteral("http://localhost:3000/") << QStringLiteral("localhost");
        QTest::newRow("local file") << QStringLiteral("file:///home/me/page.html") << QString();
        QTest::newRow("browser page") << QStringLiteral("chrome://settings/") << QString();
        QTest::newRow("firefox page") << QStringLiteral("about:blank") << QString();
        QTest::newRow("empty host") << QStringLiteral("http:///x") << QString();
        // Without a scheme QUrl reads the whole text as a relative path, so no host is found,
        // whereas typed text of this form is accepted.
        QTest::newRow("no scheme") << QStringLiteral("example.com/path") << QString();
    }

    void hostOfTabAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        const std::optional<QString> result = ::hostOfTabAddress(QUrl(address));
        QCOMPARE(result.value_or(QString()), host);
        QCOMPARE(result.has_value(), !host.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWebsiteAddress)
#include "tst_websiteaddress.moc"
