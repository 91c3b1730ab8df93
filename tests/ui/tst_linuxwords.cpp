// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AppVisibility.h"
#include "support/FakeWorkspace.h"
#include "support/MainFixture.h"
#include "ui/design/FadowButton.h"
#include "ui/design/StyledText.h"
#include "ui/guides/FilterCheck.h"
#include "ui/guides/GrayscaleGuideSheet.h"
#include "ui/guides/GrayscaleStepCard.h"
#include "ui/help/HelpView.h"
#include "ui/main/ContentView.h"
#include "ui/main/ErrorBanner.h"
#include "ui/onboarding/OnboardingView.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Everything a widget tree shows or says: its texts, buttons, tooltips and menu entries.
QStringList textsOf(const QWidget &root)
{
    QStringList texts;
    auto widgets = root.findChildren<QWidget *>();
    // findChildren returns descendants only, so the root is put in front by hand, or its own
    // tooltip and accessible texts would be missed. Hidden children are found too, so a text need
    // not be on screen to be collected.
    widgets.prepend(const_cast<QWidget *>(&root));
    for (const QWidget *widget : std::as_const(widgets)) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (const auto *styled = qobject_cast<const StyledText *>(widget))
            texts << styled->text();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        for (const QAction *action : widget->actions())
            texts << action->text() << action->toolTip();
    }
    // An empty string equals a null QString, so this drops the blanks left by widgets without a
    // tooltip or accessible name. A list that is still non-empty therefore holds at least one real
    // text, which noForeignWords relies on.
    texts.removeAll(QString());
    return texts;
}

// Every translatable text of the program, as the template for translators lists them.
QStringList templateTexts()
{
    QFile file(QStringLiteral(HUSHTONE_SOURCE_DIR "/translations/hushtone.ts"));
    // An unreadable template gives an empty list, and the row then fails on the isEmpty check in
    // noForeignWords.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    QXmlStreamReader xml(&file);
    // A parse error also makes atEnd() true, so the loop ends on malformed XML and keeps what it
    // read before the error.
    while (!xml.atEnd()) {
        // The reader decodes entities, so a source written as "Privacy &amp; Security" is
        // collected with a plain "&", the form foreignWords() looks for.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"source")
            texts << xml.readElementText();
    }
    return texts;
}

// The names of things a Linux desktop does not have, wherever they appear in a text.
const QRegularExpression &foreignWords()
{
    // Matching is case-sensitive. The word boundaries let "Machine" and "docked" pass while "Mac"
    // and "dock" are caught, and the lookbehind accepts "KDE System Settings" but not "System
    // Settings" alone. The two raw strings are joined into one pattern, so the first must end with
    // "|" or "Automation" and "App Store" would merge into one alternative.
    static const QRegularExpression words(QStringLiteral(
        R"(macOS|\bMac\b|Safari|\bDock\b|\bdock\b|[Mm]enu bar|(?<!KDE )System Settings|Automation|)"
        R"(App Store|\bShortcuts\b|x-apple|Apple|Color Filters|Privacy & Security)"));
    return words;
}

} // namespace

// Qt Test runs noForeignWords once for each row that noForeignWords_data adds. A new part of the
// interface is covered by adding a row with its texts.
class TestLinuxWords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noForeignWords_data()
    {
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("translation template") << templateTexts();

        QStringList visibility;
        for (AppVisibility option : allAppVisibilities)
            visibility << displayName(option);
        QTest::newRow("visibility choices") << visibility;

        // Declared outside the inner block so that it outlives the view that is given its context.
        MainFixture main;
        {
            ContentView view(main.context);
            QStringList texts = textsOf(view);
            const auto menus = view.findChildren<QMenu *>();
            for (const QMenu *menu : menus)
                texts << textsOf(*menu);
            QTest::newRow("main window, menus and tooltips") << texts;
        }
        {
            ErrorBanner banner({});
            banner.showFailure(std::nullopt);
            QTest::newRow("failure banner") << textsOf(banner);
        }
        {
            FakeWorkspace workspace;
            HelpView help(workspace, [] { return QString(); });
            QTest::newRow("help") << textsOf(help);
            MainFixture ready;
            GrayscaleGuideSheet guide(ready.workspace, ready.controller, {});
            QTest::newRow("grayscale guide") << textsOf(guide);
        }
        {
            // What the guide says on a desktop without a filter, for every reason a filter
            // can be missing.
            QStringList texts;
            const QList<DisplayFilterKind> kinds{
                DisplayFilterKind::gnomeColorEffects, DisplayFilterKind::elementaryMonochrome,
                DisplayFilterKind::kwinColorBlindnessCorrection,
                DisplayFilterKind::hyprlandScreenShader, DisplayFilterKind::xServerColorMatrix};
            // The loop walks the enum by its integer values, so a reason declared before
            // notRunning or after unusable would not be covered.
            for (int reason = int(FilterUnavailability::notRunning);
                 reason <= int(FilterUnavailability::unusable); ++reason) {
                QList<DisplayFilterCandidate> candidates;
                for (DisplayFilterKind kind : kinds)
                    candidates.append({kind, FilterUnavailability(reason), QString()});
                // All five kinds share one reason in each pass, and the guide's words are
                // collected for both session types.
                for (const QString &session : {QStringLiteral("x11"), QStringLiteral("wayland")}) {
                    const FilterCheck check = FilterCheck::of(false, candidates, session);
                    texts << check.status << check.reasons << check.steps;
                }
            }
            // Here a single candidate has no reason against it, which gives the status for each
            // kind of filter that can be used.
            for (DisplayFilterKind kind : kinds)
                texts << FilterCheck::of(true, {{kind, std::nullopt, QString()}}, {}).status;
            QTest::newRow("filter check, every case") << texts;
        }
        {
            MainFixture first;
            // MainFixture marks onboarding as completed, so this has to be undone before the view
            // is made.
            first.settings.setHasCompletedOnboarding(false);
            OnboardingView onboarding(first.context);
            QStringList texts;
            // Texts are read before each click, so the opening step is included and nothing is
            // read after the fourth click. A longer onboarding needs a higher count here.
            for (int step = 0; step < 4; ++step) {
                texts << textsOf(onboarding);
                onboarding.forwardButton()->click();
            }
            QTest::newRow("onboarding, every step") << texts;
        }
    }

    void noForeignWords()
    {
        QFETCH(QStringList, texts);
        // Without this check a row that collected nothing would pass, since the loop below would
        // have nothing to object to.
        QVERIFY(!texts.isEmpty());
        QStringList offending;
        for (const QString &text : std::as_const(texts)) {
            if (text.contains(foreignWords()))
                offending << text;
        }
        // The same text can be collected from several widgets or menus; it is reported once.
        offending.removeDuplicates();
        // The separator is also put in front, so texts A and B print as two indented lines below
        // the failure message.
        if (!offending.isEmpty())
            QFAIL(
                qPrintable(offending.join(QStringLiteral("\n  ")).prepend(QStringLiteral("\n  "))));
    }
};

QTEST_MAIN(TestLinuxWords)
#include "tst_linuxwords.moc"
