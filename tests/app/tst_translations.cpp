// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TranslationCatalogues.h"

#include <QCoreApplication>
#include <QTest>

// The catalogues as the program installs them: English counts read in the singular for one,
// in every language, and Qt's own buttons follow the user's language.
class TestTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives its values in the order of the columns above it and becomes one run of
    // countsAndQtTexts().
    void countsAndQtTexts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("apps");
        QTest::addColumn<QString>("sites");
        QTest::addColumn<QString>("cancel");
        const QLocale english(QLocale::English, QLocale::UnitedKingdom);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("English, one") << english << 1 << "1 app"
                                      << "1 site"
                                      << "Cancel";
        // Zero takes the plural in English, so only a count of exactly 1 may give "1 app".
        QTest::newRow("English, none") << english << 0 << "0 apps"
                                       << "0 sites"
                                       << "Cancel";
        QTest::newRow("English, several") << english << 12 << "12 apps"
                                          << "12 sites"
                                          << "Cancel";
        // No catalogue of ours in German yet: English stands in beneath Qt's German.
        QTest::newRow("German, one") << german << 1 << "1 app"
                                     << "1 site"
                                     << "Abbrechen";
        QTest::newRow("C locale, one") << QLocale::c() << 1 << "1 app"
                                       << "1 site"
                                       << "Cancel";
    }

    // The catalogues stay installed until this function returns, so each row starts without those
    // of the row before.
    void countsAndQtTexts()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, count);
        QFETCH(QString, apps);
        QFETCH(QString, sites);
        QFETCH(QString, cancel);
        const TranslationCatalogues catalogues(locale);
        // The source text has only the plural wording and Qt merely puts the count in place of %n,
        // so "1 app" can come only from an installed catalogue.
        QCOMPARE(QCoreApplication::translate("SectionHeader", "%n apps", nullptr, count), apps);
        QCOMPARE(QCoreApplication::translate("SectionHeader", "%n sites", nullptr, count), sites);
        // An untranslated text comes back as its source, so "Cancel" would pass without a
        // catalogue; the German row is the one that shows Qt's own is loaded.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }

    void catalogueLeavesWithItsOwner()
    {
        {
            const TranslationCatalogues catalogues((QLocale(QLocale::German)));
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                     QStringLiteral("Abbrechen"));
        }
        // The inner scope has ended and taken the catalogues with it, so the lookup falls back to
        // the source text.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        // "1 apps" is the bare source with its number filled in, which shows that the English
        // catalogue has gone too.
        QCOMPARE(QCoreApplication::translate("SectionHeader", "%n apps", nullptr, 1),
                 QStringLiteral("1 apps"));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
