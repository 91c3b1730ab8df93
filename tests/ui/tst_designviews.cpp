// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/ColorSchemeSource.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/design/SectionHeader.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

// Checks the colour palette, the caption label, the section header and how a light or dark scheme
// travels through a widget tree. Slots with a _data partner run once per row; the others walk
// through one scenario. Each slot keeps its top-level widgets on the stack and hangs heap children
// under them, so the whole tree goes when the slot ends. The application's scheme is shared by all
// of them, so init() puts it back before each run. The two declarations here let the enums pass
// through test columns and QFETCH.
Q_DECLARE_METATYPE(PaletteRole)
Q_DECLARE_METATYPE(ColorScheme)

namespace {

// Counts its paints, to see a change of scheme reach an open window.
class PaintCounter : public QWidget {
public:
    // Read as "more than before", not against a fixed number, because the platform may paint a
    // window several times while it opens.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

bool sameColor(const QColor &a, const QColor &b)
{
    // QColor keeps each channel as a 16-bit integer, so 0.953f does not come back as exactly
    // 0.953f. The tolerance absorbs that rounding, yet stays below one 8-bit step (1/255 is about
    // 0.0039), so a colour that is one such step off still fails.
    constexpr float tolerance = 0.001f;
    return std::abs(a.redF() - b.redF()) < tolerance &&
           std::abs(a.greenF() - b.greenF()) < tolerance &&
           std::abs(a.blueF() - b.blueF()) < tolerance &&
           std::abs(a.alphaF() - b.alphaF()) < tolerance;
}

} // namespace

class TestDesignViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. Without it, a slot that
    // ends with the application dark, as overrideReachesDescendants() does, would change what the
    // next one starts from.
    void init() { setApplicationColorScheme(ColorScheme::light); }

    void paletteValues_data()
    {
        QTest::addColumn<PaletteRole>("role");
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QColor>("expected");
        // fromRgbF() is given no alpha, so each expected colour is opaque, and sameColor() then
        // also checks that the palette's colour is.
        const auto row = [](const char *name, PaletteRole role, ColorScheme scheme, float r,
                            float g, float b) {
            QTest::newRow(name) << role << scheme << QColor::fromRgbF(r, g, b);
        };
        const auto dark = ColorScheme::dark;
        const auto light = ColorScheme::light;
        row("ink dark", PaletteRole::ink, dark, 0.953f, 0.945f, 0.929f);
        row("ink light", PaletteRole::ink, light, 0.102f, 0.098f, 0.086f);
        row("paper dark", PaletteRole::paper, dark, 0.055f, 0.055f, 0.055f);
        row("paper light", PaletteRole::paper, light, 0.957f, 0.945f, 0.925f);
        row("inkSecondary dark", PaletteRole::inkSecondary, dark, 0.722f, 0.71f, 0.686f);
        row("inkSecondary light", PaletteRole::inkSecondary, light, 0.337f, 0.329f, 0.306f);
        row("inkMuted dark", PaletteRole::inkMuted, dark, 0.486f, 0.478f, 0.463f);
        row("inkMuted light", PaletteRole::inkMuted, light, 0.541f, 0.529f, 0.502f);
        row("rule dark", PaletteRole::rule, dark, 0.29f, 0.286f, 0.275f);
        row("rule light", PaletteRole::rule, light, 0.725f, 0.71f, 0.675f);
        row("accent dark", PaletteRole::accent, dark, 0.89f, 0.29f, 0.149f);
        row("accent light", PaletteRole::accent, light, 0.757f, 0.196f, 0.094f);
    }

    void paletteValues()
    {
        QFETCH(PaletteRole, role);
        QFETCH(ColorScheme, scheme);
        QFETCH(QColor, expected);
        const QColor actual = paletteColor(role, scheme);
        QVERIFY2(sameColor(actual, expected), qPrintable(actual.name(QColor::HexArgb)));
        // A role followed through SchemeColor resolves to the same value.
        QVERIFY(sameColor(SchemeColor(role).resolve(scheme), expected));
    }

    void microLabelShowsCapitals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        // The digits and the dash must come through unchanged; only the letters are raised.
        QTest::newRow("lower") << QStringLiteral("01 — mode") << QStringLiteral("01 — MODE");
        QTest::newRow("mixed") << QStringLiteral("00 — Filter") << QStringLiteral("00 — FILTER");
        QTest::newRow("upper") << QStringLiteral("APPS") << QStringLiteral("APPS");
    }

    void microLabelShowsCapitals()
    {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        MicroLabel label(key);
        QCOMPARE(label.text(), shown);
        // The raw key goes in a second time through the setter, which has to capitalise just as
        // the constructor does.
        label.setText(key);
        QCOMPARE(label.text(), shown);
    }

    void microLabelColour()
    {
        QWidget window;
        // With no colour given, the label follows the inkMuted role; the one below has a fixed red
        // that no scheme may alter.
        auto *muted = new MicroLabel(QStringLiteral("caption"), std::nullopt, &window);
        auto *red = new MicroLabel(QStringLiteral("caption"), QColor(Qt::red), &window);
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            // The override arrives after both labels exist. The light and dark inkMuted values
            // differ, so a colour resolved once and kept would fail one of the two passes.
            overrideColorScheme(&window, scheme);
            QCOMPARE(muted->resolvedColor(), paletteColor(PaletteRole::inkMuted, scheme));
            QCOMPARE(red->resolvedColor(), QColor(Qt::red));
        }
    }

    void sectionHeaderCount_data()
    {
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<bool>("countsSites");
        QTest::addColumn<QString>("shown");
        // The shown text is not compared for this row: the test returns early once it has found
        // the count hidden.
        QTest::newRow("no count") << std::optional<int>() << false << QString();
        QTest::newRow("zero apps") << std::optional<int>(0) << false << QStringLiteral("0 APPS");
        QTest::newRow("zero sites") << std::optional<int>(0) << true << QStringLiteral("0 SITES");
        // There is no singular form: the noun stays plural for one as well.
        QTest::newRow("one app") << std::optional<int>(1) << false << QStringLiteral("1 APPS");
        QTest::newRow("many sites") << std::optional<int>(12) << true << QStringLiteral("12 SITES");
    }

    void sectionHeaderCount()
    {
        QFETCH(std::optional<int>, count);
        QFETCH(bool, countsSites);
        QFETCH(QString, shown);
        SectionHeader header(QStringLiteral("03 — Apps"), QStringLiteral("Distracting apps"), count,
                             countsSites);
        // The header is never shown, so it gets its preferred size by hand before any positions
        // are read.
        header.resize(header.sizeHint());
        QCOMPARE(header.microLabel()->text(), QStringLiteral("03 — APPS"));
        // isVisibleTo() tells whether the label would show if the header did. Plain isVisible()
        // would be false in every row, since the header itself is not on screen.
        QCOMPARE(header.countLabel()->isVisibleTo(&header), count.has_value());
        if (!count)
            return;
        QCOMPARE(header.countLabel()->text(), shown);
        // The count follows the title on its baseline, inside the header.
        const auto *title = header.titleText();
        const auto *caption = header.countLabel();
        // Adding y() to each label's own baseline puts both in the header's coordinates, so they
        // can be compared even if the labels differ in height.
        QCOMPARE(caption->y() + caption->firstBaseline(), title->y() + title->firstBaseline());
        QVERIFY(caption->x() >= title->x() + title->width());
        QVERIFY(header.rect().contains(caption->geometry()));
    }

    void sectionHeaderCountComesAndGoes()
    {
        SectionHeader header(QStringLiteral("micro"), QStringLiteral("Title"), std::nullopt, true);
        const int widthWithout = header.sizeHint().width();
        // Zero is a count like any other and is displayed; only nullopt takes the label away.
        header.setCount(0);
        QVERIFY(header.countLabel()->isVisibleTo(&header));
        QCOMPARE(header.countLabel()->text(), QStringLiteral("0 SITES"));
        QVERIFY(header.sizeHint().width() > widthWithout);
        header.setCount(std::nullopt);
        QVERIFY(!header.countLabel()->isVisibleTo(&header));
        // An exact match shows that the hidden label leaves no width or spacing behind.
        QCOMPARE(header.sizeHint().width(), widthWithout);
    }

    void sectionHeaderTitleChanges_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<int>>("count");
        const QString longer = QStringLiteral("Marked for fadowing, and a good deal longer.");
        QTest::newRow("longer, with a count") << longer << std::optional<int>(3);
        QTest::newRow("shorter, with a count") << QStringLiteral("Few.") << std::optional<int>(3);
        QTest::newRow("longer, no count") << longer << std::optional<int>();
    }

    // A header shown in a row under one title, then given another, stands as one made with
    // the new title: the row gives it the new size, and nothing of the old title's is left.
    void sectionHeaderTitleChanges()
    {
        QFETCH(QString, title);
        QFETCH(std::optional<int>, count);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *changed =
            new SectionHeader(QStringLiteral("02 — Apps"), QStringLiteral("Apps that stay alive."),
                              count, false, &window);
        // The alignment and the stretch after it let the header keep its own preferred size
        // instead of filling the 640 by 120 window, which is what makes the comparison with
        // fresh.sizeHint() possible.
        row->addWidget(changed, 0, Qt::AlignBottom);
        row->addStretch(1);
        window.resize(640, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        changed->setTitle(title);
        SectionHeader fresh(QStringLiteral("02 — Apps"), title, count, false);
        fresh.resize(fresh.sizeHint());
        // The row lays itself out again only when a posted layout request is handled, so the size
        // is polled. The geometry checks below rely on this wait.
        QTRY_COMPARE(changed->size(), fresh.sizeHint());
        QCOMPARE(changed->titleText()->text(), title);
        QCOMPARE(changed->titleText()->geometry(), fresh.titleText()->geometry());
        QCOMPARE(changed->countLabel()->isVisibleTo(changed), count.has_value());
        if (count)
            QCOMPARE(changed->countLabel()->geometry(), fresh.countLabel()->geometry());
    }

    void overrideReachesDescendants()
    {
        QWidget window;
        auto *inner = new QWidget(&window);
        auto *label = new MicroLabel(QStringLiteral("x"), std::nullopt, inner);
        QCOMPARE(colorSchemeOf(label), ColorScheme::light);
        overrideColorScheme(inner, ColorScheme::dark);
        QCOMPARE(colorSchemeOf(label), ColorScheme::dark);
        QCOMPARE(colorSchemeOf(&window), ColorScheme::light);
        // The override holds whatever the application's scheme does.
        setApplicationColorScheme(ColorScheme::dark);
        // Both schemes are now the reverse of the first half: application dark, inner light. The
        // label's light can therefore come only from the override, not from the application.
        overrideColorScheme(inner, ColorScheme::light);
        QCOMPARE(colorSchemeOf(label), ColorScheme::light);
        QCOMPARE(colorSchemeOf(&window), ColorScheme::dark);
    }

    void schemeChangeRecoloursOpenWindows()
    {
        ColorSchemeSource source(ColorScheme::light);
        QSignalSpy changed(&source, &ColorSchemeSource::changed);
        PaintCounter first;
        PaintCounter second;
        auto *child = new PaintCounter;
        // Done before second is shown, because a widget parented to a window that is already
        // visible stays hidden until shown itself, and would never paint.
        child->setParent(&second);
        first.show();
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        // Waits for the opening paints, so that the counts saved next are a baseline that only a
        // later repaint can exceed.
        QTRY_VERIFY(first.paints > 0 && child->paints > 0);
        const int firstBefore = first.paints;
        const int childBefore = child->paints;

        source.setScheme(ColorScheme::dark);
        // Compared without waiting: the signal has to be emitted inside setScheme(), while the
        // repaints below arrive through the event loop.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(colorSchemeOf(child), ColorScheme::dark);
        QTRY_VERIFY(first.paints > firstBefore);
        QTRY_VERIFY(child->paints > childBefore);

        // Setting the scheme already in force is not a change, so the count stays at 1.
        source.setScheme(ColorScheme::dark);
        QCOMPARE(changed.count(), 1);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDesignViews)
#include "tst_designviews.moc"
