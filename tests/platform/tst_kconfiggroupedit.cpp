// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/filters/KConfigGroupEdit.h"

#include <QTest>

namespace {
// The name without brackets, as the functions under test take it; the texts below add the brackets
// themselves.
const QByteArray group = "Effect-colorblindnesscorrection";
}

// Checks kconfigEdited() and kconfigValue() on byte arrays in memory, so that every byte outside
// the edited values can be compared.
class TestKConfigGroupEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void edits_data();
    void edits();
    void readsTheLastOccurrence();
    void restoringGivesTheFileBack();
};

// Each row is a text before and after the same edit, Mode=3 and Intensity=1.0, which edits()
// applies.
void TestKConfigGroupEdit::edits_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("empty file") << QByteArray()
                                << QByteArray("[" + group + "]\nMode=3\nIntensity=1.0\n");
    // The missing line break is supplied first, then a blank line sets the new group apart. An
    // empty file gets no such blank line.
    QTest::newRow("group missing, no final line break")
        << QByteArray("[Plugins]\nblurEnabled=true")
        << QByteArray("[Plugins]\nblurEnabled=true\n\n[" + group + "]\nMode=3\nIntensity=1.0\n");
    // Whatever stands up to the equals sign is kept, so "Intensity = 0.5" becomes "Intensity
    // =1.0". The order of the keys stays, and Mode[$i] counts as a different key.
    QTest::newRow("values replaced in place, other keys and groups untouched")
        << QByteArray(
               "# user's notes\n[Compositing]\nBackend=OpenGL\n\n[" + group +
               "]\nIntensity = 0.5\nMode=1\nMode[$i]=0\n\n[Windows]\nFocusPolicy=ClickToFocus\n")
        << QByteArray(
               "# user's notes\n[Compositing]\nBackend=OpenGL\n\n[" + group +
               "]\nIntensity =1.0\nMode=3\nMode[$i]=0\n\n[Windows]\nFocusPolicy=ClickToFocus\n");
    QTest::newRow("missing key added to the group, before its blank line")
        << QByteArray("[" + group + "]\nMode=0\n\n[Windows]\nBorderless=true\n")
        << QByteArray("[" + group + "]\nMode=3\nIntensity=1.0\n\n[Windows]\nBorderless=true\n");
    QTest::newRow("a key of the same name in another group is not ours")
        << QByteArray("[Effect-blur]\nMode=7\n[" + group + "]\n")
        << QByteArray("[Effect-blur]\nMode=7\n[" + group + "]\nMode=3\nIntensity=1.0\n");
    // The header has to match as a whole: the nested group keeps Mode=5 and a new group is
    // appended.
    QTest::newRow("nested group with the same prefix is another group")
        << QByteArray("[" + group + "][Details]\nMode=5\n")
        << QByteArray("[" + group + "][Details]\nMode=5\n\n[" + group +
                      "]\nMode=3\nIntensity=1.0\n");
    QTest::newRow("windows line endings kept")
        << QByteArray("[" + group + "]\r\nMode=1\r\nIntensity=0.2\r\n")
        << QByteArray("[" + group + "]\r\nMode=3\r\nIntensity=1.0\r\n");
}

void TestKConfigGroupEdit::edits()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(kconfigEdited(before, group, {{"Mode", "3"}, {"Intensity", "1.0"}}), after);
}

void TestKConfigGroupEdit::readsTheLastOccurrence()
{
    // The group appears twice. The later Mode wins, with the spaces around its value trimmed, and
    // the 9 under [Other] does not count.
    const QByteArray text =
        "[" + group + "]\nMode=1\n[Other]\nMode=9\n[" + group + "]\nMode = 2 \n";
    QCOMPARE(kconfigValue(text, group, "Mode"), std::optional<QByteArray>("2"));
    QCOMPARE(kconfigValue(text, group, "Intensity"), std::nullopt);
    QCOMPARE(kconfigValue(text, "Missing", "Mode"), std::nullopt);
}

void TestKConfigGroupEdit::restoringGivesTheFileBack()
{
    // Ends without a line break and holds no Intensity, so the round trip has to preserve the
    // first and undo the second.
    const QByteArray original = "[$Version]\nupdate_info=kwin.upd:replace-scalein\n\n[" + group +
                                "]\nMode=1\n\n[Plugins]\ncolorblindnesscorrectionEnabled=true\n"
                                "# trailing comment";
    const QByteArray ours = kconfigEdited(original, group, {{"Mode", "3"}, {"Intensity", "1.0"}});
    // Shows that the first edit took effect; otherwise two edits that do nothing would pass as
    // well.
    QCOMPARE(kconfigValue(ours, group, "Mode"), std::optional<QByteArray>("3"));
    // A value of nullopt removes the key together with its line, so the added Intensity leaves no
    // trace.
    const QByteArray restored =
        kconfigEdited(ours, group, {{"Mode", "1"}, {"Intensity", std::nullopt}});
    QCOMPARE(restored, original);
}

QTEST_GUILESS_MAIN(TestKConfigGroupEdit)
#include "tst_kconfiggroupedit.moc"
