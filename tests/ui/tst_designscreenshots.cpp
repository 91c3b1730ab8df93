// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ColorSchemeRows.h"
#include "support/MainFixture.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/EasedProgress.h"
#include "ui/design/FadowButton.h"
#include "ui/design/FadowToggle.h"
#include "ui/design/FooterLinkButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/design/SectionHeader.h"
#include "ui/guides/GrayscaleGuideSheet.h"
#include "ui/guides/GrayscaleStepCard.h"

#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPainter>
#include <QTest>

// Renders the design's pieces in both schemes into the build tree, for people to look at.
// The faces are pinned, so the pictures change only when the drawing does.

namespace {

// A surface in the paper colour, as windows and sheets have.
class Paper : public QWidget {
protected:
    // The scheme is looked up at each paint, so an override set after construction still takes
    // effect. The temporary painter lives until the end of the statement, which ends the painting
    // before the function returns.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), paletteColor(PaletteRole::paper, colorSchemeOf(this)));
    }
};

// The result becomes part of the file name, as in "controls-dark.png", so the two schemes do not
// overwrite each other's pictures.
const char *nameOf(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? "dark" : "light";
}

// Sends the enter event straight to the widget, so the hovered look needs neither a shown window
// nor a real pointer.
void hover(QWidget *widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &enter);
}

} // namespace

// Each case builds one scene for the scheme of its row, settles it and hands it to save(). The
// pictures are not compared with anything: a case fails on its set-up, on a wait that runs out or
// on a file that cannot be written.
class TestDesignScreenshots : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the cases. A failure here makes QTest skip them all, so no pictures are
    // drawn with substitute fonts. mkpath() also succeeds when the directory already exists.
    void initTestCase()
    {
        QVERIFY2(QFontDatabase::families().contains(DesignFonts::proportionalFamily),
                 "the Inter font (fonts-inter) is not installed");
        QVERIFY2(QFontDatabase::families().contains(DesignFonts::monospacedFamily),
                 "DejaVu Sans Mono (fonts-dejavu-core) is not installed");
        QVERIFY(QDir().mkpath(directory()));
    }

    void schemes_data() { addColorSchemeRows(); }

    void guideSheet_data() { schemes_data(); }
    void guideSheet()
    {
        QFETCH(ColorScheme, scheme);
        MainFixture main([] {
            DisplayFilterChoice choice(
                std::make_unique<FakeDisplayFilter>(std::make_shared<FakeDisplayFilterState>()));
            // A candidate with std::nullopt carries no reason for being unavailable, in contrast
            // to the list in guideSheetWithoutFilter().
            choice.candidates = {{DisplayFilterKind::gnomeColorEffects, std::nullopt, QString()}};
            return choice;
        });
        main.workspace.install(QStringLiteral("gnome-universal-access-panel"));
        // The variable is set just around the constructor, so whatever the sheet reads from the
        // environment later finds it unset. It is removed afterwards rather than put back, so the
        // next case starts without it.
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        GrayscaleGuideSheet sheet(main.workspace, main.controller, [] {});
        qunsetenv("XDG_CURRENT_DESKTOP");
        presentAndSave(sheet, QStringLiteral("guide-sheet"), scheme);
    }

    // Plasma 5.27 on Wayland: no filter, why, and the steps left to the user.
    void guideSheetWithoutFilter_data() { schemes_data(); }
    void guideSheetWithoutFilter()
    {
        QFETCH(ColorScheme, scheme);
        MainFixture main([] {
            using Why = FilterUnavailability;
            // Built without a filter, unlike in guideSheet(); every candidate below therefore
            // comes with its reason.
            DisplayFilterChoice choice;
            choice.candidates = {
                {DisplayFilterKind::gnomeColorEffects, Why::notRunning, {}},
                {DisplayFilterKind::elementaryMonochrome, Why::notRunning, {}},
                {DisplayFilterKind::kwinColorBlindnessCorrection, Why::tooOld, {}},
                {DisplayFilterKind::hyprlandScreenShader, Why::notRunning, {}},
                {DisplayFilterKind::xServerColorMatrix, Why::noColorMatrix, {}},
            };
            return choice;
        });
        main.workspace.install(QStringLiteral("kcm_access"));
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        // Both variables describe the desktop during construction, and both have to be removed
        // again, or they would carry over into the cases that follow.
        qputenv("XDG_SESSION_TYPE", "wayland");
        GrayscaleGuideSheet sheet(main.workspace, main.controller, [] {});
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("XDG_SESSION_TYPE");
        presentAndSave(sheet, QStringLiteral("guide-sheet-nofilter"), scheme);
    }

    void stepCard_data() { schemes_data(); }
    void stepCard()
    {
        QFETCH(ColorScheme, scheme);
        Paper surface;
        // The surface is the card's parent and deletes it, so the card needs no clean-up of its
        // own.
        auto *card = new GrayscaleStepCard({QStringLiteral("Update to Plasma 6.6 or newer"),
                                            QStringLiteral("Open Hushtone again")},
                                           &surface);
        card->move(16, 16);
        // The card starts at (16, 16), so 32 more than its size hint in each direction leaves a
        // margin of 16 on all four sides.
        surface.resize(card->sizeHint() + QSize(32, 32));
        overrideColorScheme(&surface, scheme);
        save(surface, QStringLiteral("step-card"), scheme);
    }

    // Every variant at rest, hovered and pressed, with the footer link, the switch and the
    // captions beside them.
    void controls_data() { schemes_data(); }
    void controls()
    {
        QFETCH(ColorScheme, scheme);
        Paper surface;
        // Column 0 holds the row names and columns 1 to 3 the three states, hence the column + 1
        // below. Row 0 holds the captions, rows 1 to 5 the variants, row 6 the footer link, row 7
        // the switch and row 8 the section header across all four columns.
        auto *grid = new QGridLayout(&surface);
        grid->setContentsMargins(24, 24, 24, 24);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(12);
        const QStringList states{QStringLiteral("at rest"), QStringLiteral("hovered"),
                                 QStringLiteral("pressed")};
        for (int column = 0; column < states.size(); ++column)
            grid->addWidget(new MicroLabel(states[column]), 0, column + 1);
        const QList<std::pair<FadowButtonStyle::Variant, QString>> variants{
            {FadowButtonStyle::Variant::ghost, QStringLiteral("ghost")},
            {FadowButtonStyle::Variant::primary, QStringLiteral("primary")},
            {FadowButtonStyle::Variant::fadow, QStringLiteral("fadow")},
            {FadowButtonStyle::Variant::fadowInverse, QStringLiteral("fadowInverse")},
            {FadowButtonStyle::Variant::link, QStringLiteral("link")},
        };
        // Only collected while the grid is built: the enter events are sent once the scheme and
        // size are set, just before the wait for the animations.
        QList<QWidget *> hovered;
        int row = 1;
        for (const auto &[variant, name] : variants) {
            grid->addWidget(new MicroLabel(name), row, 0);
            for (int column = 0; column < states.size(); ++column) {
                auto *button = new FadowButton(QStringLiteral("Add app"), variant);
                // The alignment keeps the button at its own size; without it the layout would
                // stretch it to the width of the cell.
                grid->addWidget(button, row, column + 1, Qt::AlignLeft);
                if (column == 1)
                    hovered.append(button);
                if (column == 2)
                    button->setDown(true);
            }
            ++row;
        }
        grid->addWidget(new MicroLabel(QStringLiteral("footer link")), row, 0);
        for (int column = 0; column < states.size(); ++column) {
            auto *link = new FooterLinkButton(Glyph::circleLefthalfFilled,
                                              QStringLiteral("Grayscale guide"));
            grid->addWidget(link, row, column + 1, Qt::AlignLeft);
            if (column == 1)
                hovered.append(link);
            if (column == 2)
                link->setDown(true);
        }
        ++row;
        grid->addWidget(new MicroLabel(QStringLiteral("switch")), row, 0);
        auto *off = new FadowToggle(QStringLiteral("off"));
        auto *on = new FadowToggle(QStringLiteral("on"));
        on->setChecked(true);
        // The switch is shown in its two settled positions only, so the third state column stays
        // empty in this row.
        grid->addWidget(off, row, 1, Qt::AlignLeft);
        grid->addWidget(on, row, 2, Qt::AlignLeft);
        ++row;
        grid->addWidget(new SectionHeader(QStringLiteral("04 — Websites"),
                                          QStringLiteral("Distracting websites"), 3, true),
                        row, 0, 1, 4);

        overrideColorScheme(&surface, scheme);
        surface.resize(surface.sizeHint());
        // std::as_const keeps the range-based loop from detaching the Qt list.
        for (QWidget *widget : std::as_const(hovered))
            hover(widget);
        // Pictures of the settled states, not of animations in flight.
        const auto progresses = surface.findChildren<EasedProgress *>();
        QTRY_VERIFY(std::none_of(progresses.begin(), progresses.end(),
                                 [](const EasedProgress *p) { return p->isRunning(); }));
        // The switch's position is checked on its own, so the picture is taken only with the knob
        // fully across.
        QTRY_COMPARE(on->onAmount(), 1.0);
        save(surface, QStringLiteral("controls"), scheme);
    }

private:
    // The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
    static QString directory() { return QStringLiteral(HUSHTONE_SCREENSHOT_DIR); }

    // As the main window presents the sheet: as tall as its content at its width.
    static void presentAndSave(GrayscaleGuideSheet &sheet, const QString &name, ColorScheme scheme)
    {
        overrideColorScheme(&sheet, scheme);
        // The width comes first because the height depends on it. If the sheet has no height for a
        // given width, heightForWidth() returns -1 and the minimum height is used.
        const int width = std::max(sheet.sizeHint().width(), sheet.minimumWidth());
        sheet.resize(width, std::max(sheet.heightForWidth(width), sheet.minimumHeight()));
        save(sheet, name, scheme);
    }

    static void save(QWidget &widget, const QString &name, ColorScheme scheme)
    {
        // Twice the pixels for a sharper picture: a widget of 300 by 200 gives an image of 600 by
        // 400. With the device pixel ratio set to match, render() still works in the widget's own
        // coordinates.
        constexpr qreal scale = 2;
        QImage image(widget.size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels, so it is cleared first; whatever the widget leaves
        // unpainted stays transparent in the file.
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const QString path =
            QDir(directory()).filePath(QStringLiteral("%1-%2.png").arg(name, nameOf(scheme)));
        // A failure returns from this helper only, not from the calling case, but still marks the
        // case as failed. It is the last step in every caller, so nothing runs on after it.
        QVERIFY2(image.save(path), qPrintable(path));
        qInfo("wrote %s", qPrintable(path));
    }
};

QTEST_MAIN(TestDesignScreenshots)
#include "tst_designscreenshots.moc"
