// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ColorSchemeRows.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/EasedProgress.h"
#include "ui/design/FadowButton.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/FooterLinkButton.h"
#include "ui/design/Palette.h"
#include "ui/design/SchemeColor.h"
#include "ui/design/WidgetTransition.h"

#include <memory>
#include <QAccessible>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// Renders the design's buttons, footer link and switch into images, or sends them events, and
// checks colours, sizes, clicks, hover and accessibility. Colour cases draw a widget over a known
// background with rendered(), sample single pixels, and compare them by distance() with a palette
// colour or one blended by over(). Hover is made by sending enter and leave events directly, and
// whatever is eased is awaited with the QTRY macros before it is compared. The metatype
// declarations serve the data columns that carry these enums through QTest.
Q_DECLARE_METATYPE(ColorScheme)
Q_DECLARE_METATYPE(FadowButtonStyle::Variant)

namespace {

using Variant = FadowButtonStyle::Variant;

// The widget drawn over a known background, as it would appear on the window.
QImage rendered(QWidget &widget, const QColor &background)
{
    // The image has one pixel per logical unit, so widget coordinates can be passed to
    // pixelColor() unchanged.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    // DrawWindowBackground is left out on purpose: where the widget paints nothing, the fill from
    // above stays visible and can be compared with the background colour.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Source-over blending on an opaque background, channel by channel. For example, black at alpha
// 0.25 over white gives 0 * 0.25 + 1 * 0.75 = 0.75 in each channel. The result is opaque, like the
// pixels it is compared with.
QColor over(const QColor &top, const QColor &background)
{
    const float a = top.alphaF();
    const auto blend = [a](float t, float b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(blend(top.redF(), background.redF()),
                            blend(top.greenF(), background.greenF()),
                            blend(top.blueF(), background.blueF()));
}

// Sum of the red, green and blue differences, from 0 to 765 (black against white); alpha is
// ignored. The limit of 3 used by the cases leaves room for a rounding error of one step in each
// channel.
int distance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// A point inside a button's background, clear of its border and label.
QPoint fillPoint(const QWidget &button)
{
    return {4, button.height() / 2};
}

// The font files this process has mapped.
QSet<QString> mappedFonts()
{
    // Linux only. Where the file cannot be opened the set is empty, so two such snapshots compare
    // equal.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> fonts;
    // Read in one go, because files under /proc report a size of zero. In each line the path runs
    // from the first slash to the end; anonymous mappings have no slash, and the contains() test
    // below drops them.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (line.contains('/') &&
            (path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".ttc")) ||
             path.endsWith(QLatin1String(".otf"))))
            fonts.insert(path);
    }
    return fonts;
}

// Delivers the enter event synchronously and leaves the real pointer where it is, so isHovered()
// can be checked on the next line and the widget need not be shown.
void hover(QWidget &widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&widget, &enter);
}

void unhover(QWidget &widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
}

QColor paper(ColorScheme scheme)
{
    return paletteColor(PaletteRole::paper, scheme);
}

} // namespace

// The cases share no members: each builds its own widgets, so they can run singly or in any order.
// Mapped fonts belong to the whole process, which is why the font case takes its own snapshot
// first.
class TestDesignControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest does not run slots ending in _data as cases. This one exists for the others to call,
    // and fills the "scheme" column they fetch.
    void schemes_data() { addColorSchemeRows(); }

    void ghostFillFainterWhileHovered_data() { schemes_data(); }
    // Compares the ghost fill with its expected tint at rest, under the pointer and after the
    // pointer has left. The fill is eased between the two, so both changes are polled.
    void ghostFillFainterWhileHovered()
    {
        QFETCH(ColorScheme, scheme);
        FadowButton button(QStringLiteral("Got it"), Variant::ghost);
        overrideColorScheme(&button, scheme);
        button.resize(button.sizeHint());
        const QColor background = paper(scheme);
        const QColor atRest = rendered(button, background).pixelColor(fillPoint(button));
        QVERIFY(distance(atRest, over(SchemeColor::tint(0.07, 0.05).resolve(scheme), background)) <=
                3);

        // The hovered flag flips at once, while the colour follows gradually. QTRY_VERIFY
        // evaluates its whole expression again on each attempt, so every attempt renders a new
        // picture.
        hover(button);
        QVERIFY(button.isHovered());
        const QColor hoveredFill = over(SchemeColor::tint(0.04, 0.025).resolve(scheme), background);
        QTRY_VERIFY(
            distance(rendered(button, background).pixelColor(fillPoint(button)), hoveredFill) <= 3);
        // Guards the direction of the change: without it, two tints within the tolerance of each
        // other would pass the checks above.
        QVERIFY(distance(hoveredFill, background) < distance(atRest, background));

        unhover(button);
        QVERIFY(!button.isHovered());
        QTRY_VERIFY(distance(rendered(button, background).pixelColor(fillPoint(button)), atRest) <=
                    3);
    }

    // The ghost variant is left out because its fill does change under the pointer.
    void hoverChangesNothingElse_data()
    {
        QTest::addColumn<Variant>("variant");
        QTest::newRow("primary") << Variant::primary;
        QTest::newRow("fadow") << Variant::fadow;
        QTest::newRow("fadowInverse") << Variant::fadowInverse;
        QTest::newRow("link") << Variant::link;
    }

    void hoverChangesNothingElse()
    {
        QFETCH(Variant, variant);
        FadowButton button(QStringLiteral("Open"), variant);
        button.resize(button.sizeHint());
        const QImage atRest = rendered(button, Qt::white);
        hover(button);
        // The picture must be taken after the easing has reached its end. Compared straight after
        // hover(), it could match merely because nothing had moved yet. The lookup relies on the
        // progress being a child object of the button.
        const auto *progress = button.findChild<EasedProgress *>();
        QVERIFY(progress);
        QTRY_COMPARE(progress->value(), 1.0);
        // Comparing images is exact, pixel for pixel, with no tolerance for colour.
        QCOMPARE(rendered(button, Qt::white), atRest);
    }

    void pressedDimsAndLowers_data() { schemes_data(); }
    void pressedDimsAndLowers()
    {
        QFETCH(ColorScheme, scheme);
        FadowButton button(QStringLiteral("Add"), Variant::primary);
        overrideColorScheme(&button, scheme);
        button.resize(button.sizeHint());
        const QColor background = paper(scheme);
        const QColor ink = paletteColor(PaletteRole::ink, scheme);
        QVERIFY(distance(rendered(button, background).pixelColor(fillPoint(button)), ink) <= 3);
        // The top edge shows the half-point drop: its first row is only half covered.
        const QColor topAtRest = rendered(button, background).pixelColor(button.width() / 2, 0);

        // Nothing is polled here, so the pressed look has to be complete in the first picture
        // after setDown().
        button.setDown(true);
        const QImage pressed = rendered(button, background);
        // The expected fill is the ink at the pressed opacity, blended over the paper that shows
        // through.
        QColor dimmed = ink;
        dimmed.setAlphaF(float(FadowButtonStyle::pressedOpacity));
        QVERIFY(distance(pressed.pixelColor(fillPoint(button)), over(dimmed, background)) <= 3);
        // With the button lowered, the top row lets more of the background through, so its colour
        // lies nearer to the background than it did at rest.
        QVERIFY(distance(pressed.pixelColor(button.width() / 2, 0), background) <
                distance(topAtRest, background));
    }

    void linkHasNoPaddingNorBackground()
    {
        FadowButton link(QStringLiteral("Learn more"), Variant::link);
        FadowButton ghost(QStringLiteral("Learn more"), Variant::ghost);
        const QFontMetrics metrics(link.font());
        QCOMPARE(link.sizeHint().height(), metrics.height());
        // Both buttons have the same text, so the label cancels out and the difference is what the
        // ghost variant adds around it: 28 across and 14 down.
        QCOMPARE(ghost.sizeHint() - link.sizeHint(), QSize(28, 14));

        // Extra room around the label, so that a background, if one were drawn, would show at (1,
        // 1) as something other than white, at rest and pressed alike.
        link.resize(link.sizeHint() + QSize(20, 10));
        const QImage image = rendered(link, Qt::white);
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
        link.setDown(true);
        QCOMPARE(rendered(link, Qt::white).pixelColor(1, 1), QColor(Qt::white));
    }

    // Two kinds of button times two kinds of change give four rows, named for example "footer link
    // font".
    void buttonSizeFollowsItsLabel_data()
    {
        QTest::addColumn<bool>("footerLink");
        QTest::addColumn<bool>("changesFont");
        for (const bool footerLink : {false, true}) {
            const char *const kind = footerLink ? "footer link" : "button";
            QTest::addRow("%s text", kind) << footerLink << false;
            QTest::addRow("%s font", kind) << footerLink << true;
        }
    }

    // Measured once, a button given another label or font asks for the size of one made so.
    void buttonSizeFollowsItsLabel()
    {
        QFETCH(bool, footerLink);
        QFETCH(bool, changesFont);
        // The return type is spelled out because the two branches build different classes, which
        // would otherwise give the lambda conflicting return types.
        const auto make = [footerLink](const QString &text) -> std::unique_ptr<QAbstractButton> {
            if (footerLink)
                return std::make_unique<FooterLinkButton>(Glyph::circleLefthalfFilled, text);
            return std::make_unique<FadowButton>(text, Variant::fadow);
        };
        const QString longer = QStringLiteral("Allow Chromium to be read");
        const auto changed = make(QStringLiteral("Allow"));
        const auto fresh = make(changesFont ? QStringLiteral("Allow") : longer);
        QFont larger = changed->font();
        // QFontInfo gives the resolved pixel size. QFont::pixelSize() is -1 for a font set in
        // points, and doubling that would give no usable size.
        larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
        // This call has to come before the change: it makes the button measure its old label, so
        // that a size kept from then would show up below.
        const QSize before = changed->sizeHint();
        if (changesFont) {
            changed->setFont(larger);
            fresh->setFont(larger);
        } else {
            changed->setText(longer);
        }
        // Makes sure that the change really needs more room; otherwise the comparisons below could
        // pass with the old size.
        QVERIFY(changed->sizeHint().width() > before.width());
        QCOMPARE(changed->sizeHint(), fresh->sizeHint());
        QCOMPARE(changed->minimumSizeHint(), fresh->sizeHint());
    }

    void addSignIsDrawnWithoutAFallbackFont()
    {
        FadowButton plain(QStringLiteral("Add app"), Variant::ghost);
        plain.resize(plain.sizeHint());
        // Drawn only for its effect: it gets the fonts for the ordinary words mapped before the
        // snapshot, so that a file appearing later can only come from the label with the sign.
        rendered(plain, Qt::white);
        const QSet<QString> before = mappedFonts();

        FadowButton add(QStringLiteral("\uFF0B Add app"), Variant::ghost);
        QVERIFY(add.sizeHint().width() > plain.sizeHint().width());
        add.resize(add.sizeHint());
        const QImage image = rendered(add, Qt::white);
        QCOMPARE(mappedFonts(), before);

        // The sign sits in the label's first few pixels, before the words.
        const QRect label = add.rect() - add.style().padding();
        // Counts the pixels in the label's first six columns that differ by more than 100 of 765
        // from a pixel of the plain fill at x = 1. That is far above the tint's own variation, so
        // only drawn strokes count.
        int inked = 0;
        for (int x = label.left(); x < label.left() + 6; ++x)
            for (int y = label.top(); y <= label.bottom(); ++y)
                inked +=
                    distance(image.pixelColor(x, y), image.pixelColor(1, add.height() / 2)) > 100;
        QVERIFY(inked > 0);
    }

    void toggleFlipsAnywhereInside_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("top left") << QPoint(0, 0);
        // The switch is 32 by 19, so (31, 18) is its last pixel inside.
        QTest::newRow("bottom right") << QPoint(31, 18);
        QTest::newRow("knob") << QPoint(9, 9);
        QTest::newRow("bare track") << QPoint(26, 4);
    }

    void toggleFlipsAnywhereInside()
    {
        QFETCH(QPoint, at);
        FadowToggle toggle(QStringLiteral("Hushtone on"));
        QCOMPARE(toggle.size(), QSize(32, 19));
        QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, at);
        QVERIFY(toggle.isChecked());
        // The second click uses the same point although the knob has been told to move, so the hit
        // area must not depend on the knob's position.
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, at);
        QVERIFY(!toggle.isChecked());
        QCOMPARE(toggled.count(), 2);
    }

    // The switch is placed at (10, 10) and measures 32 by 19, so it covers x 10 to 41 and y 10 to
    // 28. Each row is exactly one pixel beyond one edge.
    void toggleIgnoresClicksOutside_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("left") << QPoint(9, 20);
        QTest::newRow("right") << QPoint(42, 20);
        QTest::newRow("above") << QPoint(25, 9);
        QTest::newRow("below") << QPoint(25, 29);
    }

    void toggleIgnoresClicksOutside()
    {
        QFETCH(QPoint, at);
        QWidget window;
        window.resize(60, 40);
        auto *toggle = new FadowToggle(QStringLiteral("Hushtone on"), &window);
        toggle->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Through the window, so that the click lands on whatever is under it.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QVERIFY(!toggle->isChecked());
        // A click inside, at (15, 10) in the switch's own coordinates, proves that clicks sent
        // through the window do arrive; without it the check above could pass for want of any
        // delivery.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(25, 20));
        QVERIFY(toggle->isChecked());
    }

    void toggleTrackAndKnob_data() { schemes_data(); }
    void toggleTrackAndKnob()
    {
        QFETCH(ColorScheme, scheme);
        FadowToggle toggle(QStringLiteral("Hushtone on"));
        overrideColorScheme(&toggle, scheme);
        const QColor background = paper(scheme);
        const QColor rule = paletteColor(PaletteRole::rule, scheme);
        const QColor accent = paletteColor(PaletteRole::accent, scheme);

        QImage off = rendered(toggle, background);
        // Sample points mirror each other across the 32-pixel width, x becoming 31 - x: the knob
        // is read at 9 when off and 22 when on, the bare track at 27 when off and 4 when on.
        QVERIFY(distance(off.pixelColor(27, 9), rule) <= 3);
        QCOMPARE(off.pixelColor(9, 9), QColor(Qt::white));

        toggle.setChecked(true);
        // The knob slides rather than jumps.
        QVERIFY(toggle.onAmount() < 1);
        // Waits until the knob has arrived, since the points sampled below are right only for its
        // final position.
        QTRY_COMPARE(toggle.onAmount(), 1.0);
        QImage on = rendered(toggle, background);
        QVERIFY(distance(on.pixelColor(4, 9), accent) <= 3);
        QCOMPARE(on.pixelColor(22, 9), QColor(Qt::white));
    }

    void toggleIsASwitchForAssistiveTechnology()
    {
        FadowToggle toggle(QStringLiteral("Hushtone on"));
        // Qt keeps ownership of the interface, so it is not deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&toggle);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Hushtone on"));
        // Qt has no switch role; a check box is the standard two-state control it offers.
        QCOMPARE(accessible->role(), QAccessible::CheckBox);
        QVERIFY(accessible->state().checkable);
        QVERIFY(!accessible->state().checked);
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        // Goes through the action interface, as assistive technology does, and then checks both
        // the widget and the state it reports.
        actions->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(toggle.isChecked());
        QVERIFY(accessible->state().checked);
    }

    void footerLinkTakesItsWholeRectangle()
    {
        FooterLinkButton link(Glyph::circleLefthalfFilled, QStringLiteral("Guide"));
        link.resize(link.sizeHint());
        QSignalSpy clicked(&link, &QAbstractButton::clicked);
        // Corners hold no glyph, and still count.
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(0, 0));
        // The last pixel inside the rectangle; one further in either direction would lie outside.
        QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(link.width() - 1, link.height() - 1));
        QCOMPARE(clicked.count(), 2);
        hover(link);
        QVERIFY(link.isHovered());
        unhover(link);
        QVERIFY(!link.isHovered());
    }

    void hoverIsForgottenWhenHidden()
    {
        FadowButton button(QStringLiteral("Got it"), Variant::ghost);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        hover(button);
        QVERIFY(button.isHovered());
        // No leave event is sent here, so hiding alone has to clear the hovered state.
        button.hide();
        button.show();
        QVERIFY(!button.isHovered());
    }

    void transitionAnimatesOnlyOnScreen()
    {
        QWidget widget;
        WidgetTransition fade(&widget, motion::fadow);
        fade.change(true);
        // Nobody can watch a hidden widget change: it shows the new state when it appears.
        QVERIFY(!fade.isRunning());
        QCOMPARE(fade.value(), 1.0);

        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Now that the widget is exposed, the same call has to animate: it is running and still
        // above 0 right after the change, and reaches 0 only later.
        fade.change(false);
        QVERIFY(fade.isRunning());
        QVERIFY(fade.value() > 0);
        QTRY_COMPARE(fade.value(), 0.0);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestDesignControls)
#include "tst_designcontrols.moc"
