// SPDX-License-Identifier: GPL-3.0-or-later
// StyledText keeps the sizes and the lines it laid out: after each kind of change its answers
// and what it draws must be those of a text made that way from the start.
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/StyledText.h"

#include <QImage>
#include <QTest>

namespace {

// Checks the cached layout of StyledText by comparing two widgets: one that is measured or drawn,
// then changed, and a fresh one that has the final state before it is first asked. One test
// compares the size answers and the other the pixels, with one row for each kind of change. The
// first widget must be used before the change, because otherwise nothing would be cached and a
// stale answer could not show. Each widget has a parent of its own, through which fonts and colour
// schemes are inherited.
enum class Change { text, ownFont, inheritedFont, lineSpacing, maximumWidth, wrapping };
enum class Repaint { text, color, scheme, ownFont, inheritedFont, lineSpacing, wrapping, width };

const QString shortText = QStringLiteral("Gray while it is in front");
const QString longText =
    QStringLiteral("Gray while it is in front,\nand in colour again once another window is");

// One and a half times the default size, enough to change every measure. It relies on the default
// font being sized in points, since pointSizeF() is -1 for one sized in pixels.
QFont largerFont()
{
    QFont font;
    font.setPointSizeF(font.pointSizeF() * 1.5);
    return font;
}

// Besides comparing, this makes both widgets work out their sizes, so calling it with the same
// widget twice serves to fill the cache. Several widths are asked in a row, so an answer kept for
// one must not be returned for another.
void compareSizes(const StyledText &changed, const StyledText &fresh)
{
    QCOMPARE(changed.sizeHint(), fresh.sizeHint());
    QCOMPARE(changed.minimumSizeHint(), fresh.minimumSizeHint());
    for (const int width : {40, 120, 400, -1})
        QCOMPARE(changed.heightForWidth(width), fresh.heightForWidth(width));
}

// Two runs, the second in a colour and weight of its own, so that a stale layout shows in
// either.
QList<StyledText::Run> runs()
{
    // A run without a colour or weight follows the widget's own, so a change of colour has to
    // reach the outer runs while the middle one keeps its accent.
    return {{QStringLiteral("Gray while it is in front, ")},
            {QStringLiteral("in colour again"), SchemeColor(PaletteRole::accent), QFont::DemiBold},
            {QStringLiteral(" once another window is")}};
}

// The height is fixed so that two drawings at one width have the same size and can be compared
// pixel by pixel. The widget is resized, so it is not const.
QImage drawn(StyledText &text, int width)
{
    text.resize(width, 160);
    return text.grab().toImage();
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Repaint)

class TestStyledText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizesFollowChanges_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("wraps");
        for (const bool wraps : {false, true}) {
            const char *const suffix = wraps ? ", wrapping" : "";
            QTest::addRow("text%s", suffix) << Change::text << wraps;
            QTest::addRow("own font%s", suffix) << Change::ownFont << wraps;
            QTest::addRow("font from the parent%s", suffix) << Change::inheritedFont << wraps;
            QTest::addRow("line spacing%s", suffix) << Change::lineSpacing << wraps;
            QTest::addRow("maximum width%s", suffix) << Change::maximumWidth << wraps;
        }
        // Only from off to on: with wrapping already on there would be no change to follow.
        QTest::addRow("wrapping turned on") << Change::wrapping << false;
    }

    void sizesFollowChanges()
    {
        QFETCH(Change, change);
        QFETCH(bool, wraps);
        QWidget parent;
        // Starts from the short text only when the text is what changes; in the other rows both
        // widgets hold the long text from the start.
        StyledText changed(change == Change::text ? shortText : longText, QFont(), PaletteRole::ink,
                           &parent);
        changed.setWrapping(wraps);
        // Asked first, so that every figure is kept before the change.
        compareSizes(changed, changed);

        QWidget freshParent;
        StyledText fresh(longText, QFont(), PaletteRole::ink, &freshParent);
        // The fresh widget has wrapping on from the start in the row that turns it on later for
        // the other.
        fresh.setWrapping(wraps || change == Change::wrapping);
        switch (change) {
        case Change::text:
            // Only one side is altered, as fresh was constructed with the long text.
            changed.setText(longText);
            break;
        case Change::ownFont:
            changed.setFont(largerFont());
            fresh.setFont(largerFont());
            break;
        case Change::inheritedFont:
            // The font is set on the parent, so the text must notice a change it was not told of
            // directly.
            parent.setFont(largerFont());
            freshParent.setFont(largerFont());
            break;
        case Change::lineSpacing:
            changed.setLineSpacing(6);
            fresh.setLineSpacing(6);
            break;
        case Change::maximumWidth:
            changed.setMaximumWidth(150);
            fresh.setMaximumWidth(150);
            break;
        case Change::wrapping:
            changed.setWrapping(true);
            break;
        }
        compareSizes(changed, fresh);
    }

    // The lines drawn once are kept for the next paint, so each change must reach the screen.
    void paintsFollowChanges_data()
    {
        QTest::addColumn<Repaint>("change");
        QTest::newRow("text") << Repaint::text;
        QTest::newRow("colour") << Repaint::color;
        QTest::newRow("scheme") << Repaint::scheme;
        QTest::newRow("own font") << Repaint::ownFont;
        QTest::newRow("font from the parent") << Repaint::inheritedFont;
        QTest::newRow("line spacing") << Repaint::lineSpacing;
        QTest::newRow("wrapping turned off") << Repaint::wrapping;
        QTest::newRow("narrower") << Repaint::width;
    }

    void paintsFollowChanges()
    {
        QFETCH(Repaint, change);
        constexpr int wide = 200;
        constexpr int narrow = 90;
        QWidget parent;
        StyledText changed(runs(), QFont(), PaletteRole::ink, &parent);
        changed.setWrapping(true);
        // Measured at other widths first, as a window's layout does, then drawn.
        compareSizes(changed, changed);
        const QImage before = drawn(changed, wide);

        QWidget freshParent;
        QList<StyledText::Run> freshRuns = runs();
        // For most rows the fresh widget starts with the same runs; here it starts with the text
        // the other one is about to get.
        if (change == Repaint::text)
            freshRuns = {StyledText::Run{shortText}};
        StyledText fresh(std::move(freshRuns), QFont(),
                         change == Repaint::color ? PaletteRole::inkMuted : PaletteRole::ink,
                         &freshParent);
        fresh.setWrapping(change != Repaint::wrapping);
        int width = wide;
        switch (change) {
        case Repaint::text:
            changed.setText(shortText);
            break;
        case Repaint::color:
            changed.setColor(PaletteRole::inkMuted);
            break;
        case Repaint::scheme:
            // Set on the parents, so the scheme is inherited like the font. No text or size
            // changes, only the resolved colours.
            overrideColorScheme(&parent, ColorScheme::dark);
            overrideColorScheme(&freshParent, ColorScheme::dark);
            break;
        case Repaint::ownFont:
            changed.setFont(largerFont());
            fresh.setFont(largerFont());
            break;
        case Repaint::inheritedFont:
            parent.setFont(largerFont());
            freshParent.setFont(largerFont());
            break;
        case Repaint::lineSpacing:
            changed.setLineSpacing(6);
            fresh.setLineSpacing(6);
            break;
        case Repaint::wrapping:
            changed.setWrapping(false);
            break;
        case Repaint::width:
            // Nothing is set on the widget; being drawn narrower must be enough to break the lines
            // anew.
            width = narrow;
            break;
        }
        const QImage after = drawn(changed, width);
        // Makes sure the change is visible at all; otherwise a stale drawing could pass the
        // comparison below.
        QVERIFY(after != before);
        QCOMPARE(after, drawn(fresh, width));
    }
};

QTEST_MAIN(TestStyledText)
#include "tst_styledtext.moc"
