// SPDX-License-Identifier: GPL-3.0-or-later
// StyledText keeps the sizes it laid out: after each kind of change its answers must be those
// of a text made that way from the start.
#include "ui/design/StyledText.h"

#include <QTest>

namespace {

enum class Change { text, ownFont, inheritedFont, lineSpacing, maximumWidth, wrapping };

const QString shortText = QStringLiteral("Gray while it is in front");
const QString longText =
    QStringLiteral("Gray while it is in front,\nand in colour again once another window is");

QFont largerFont()
{
    QFont font;
    font.setPointSizeF(font.pointSizeF() * 1.5);
    return font;
}

void compareSizes(const StyledText &changed, const StyledText &fresh)
{
    QCOMPARE(changed.sizeHint(), fresh.sizeHint());
    QCOMPARE(changed.minimumSizeHint(), fresh.minimumSizeHint());
    for (const int width : {40, 120, 400, -1})
        QCOMPARE(changed.heightForWidth(width), fresh.heightForWidth(width));
}

} // namespace

Q_DECLARE_METATYPE(Change)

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
        QTest::addRow("wrapping turned on") << Change::wrapping << false;
    }

    void sizesFollowChanges()
    {
        QFETCH(Change, change);
        QFETCH(bool, wraps);
        QWidget parent;
        StyledText changed(change == Change::text ? shortText : longText, QFont(), PaletteRole::ink,
                           &parent);
        changed.setWrapping(wraps);
        // Asked first, so that every figure is kept before the change.
        compareSizes(changed, changed);

        QWidget freshParent;
        StyledText fresh(longText, QFont(), PaletteRole::ink, &freshParent);
        fresh.setWrapping(wraps || change == Change::wrapping);
        switch (change) {
        case Change::text:
            changed.setText(longText);
            break;
        case Change::ownFont:
            changed.setFont(largerFont());
            fresh.setFont(largerFont());
            break;
        case Change::inheritedFont:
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
};

QTEST_MAIN(TestStyledText)
#include "tst_styledtext.moc"
