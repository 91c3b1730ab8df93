#include "engine/WebsiteListCovers.h"
#include "engine/WebsiteListIndex.h"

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

        const QStringList example{QStringLiteral("other.org"), QStringLiteral("example.com")};
        QTest::newRow("equal") << QStringLiteral("example.com") << example << true;
        QTest::newRow("www of listed") << QStringLiteral("www.example.com") << example << true;
        QTest::newRow("two labels deeper") << QStringLiteral("a.b.example.com") << example << true;
        QTest::newRow("ends with the letters only")
            << QStringLiteral("myexample.com") << example << false;
        QTest::newRow("listed host in the middle")
            << QStringLiteral("example.com.evil.net") << example << false;
        QTest::newRow("listed subdomain, parent in front")
            << QStringLiteral("example.com") << QStringList{QStringLiteral("docs.example.com")}
            << false;
        QTest::newRow("empty list") << QStringLiteral("example.com") << QStringList() << false;
        QTest::newRow("unicode host")
            << QStringLiteral("shop.bücher.de") << QStringList{QStringLiteral("bücher.de")} << true;
        QTest::newRow("entry is a whole top-level domain")
            << QStringLiteral("anything.dk") << QStringList{QStringLiteral("dk")} << true;
    }

    void covers()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, list);
        QFETCH(bool, covered);
        QCOMPARE(websiteListCovers(host, list), covered);
        QCOMPARE(WebsiteListIndex(list).covers(host), covered);
    }
};

QTEST_GUILESS_MAIN(TestWebsiteListCovers)
#include "tst_websitelistcovers.moc"
