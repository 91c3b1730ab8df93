// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help/HelpView.h"

#include "BuildConfig.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/guides/OpenColorFilterSettings.h"
#include "ui/help/Diagnostics.h"
#include "ui/help/SupportMail.h"
#include "ui/ViewContext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The scrolled page, in the paper colour from edge to edge.
class HelpPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The scheme is looked up at each paint, so a change of colours needs no more than a repaint.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), paletteColor(PaletteRole::paper, colorSchemeOf(this)));
    }
};

// Wrapping makes the height of these labels depend on their width, which is why fitPage() has to
// ask the layout for a height at a given width.
StyledText *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new StyledText(text, DesignFonts::proportional(13, QFont::Normal),
                                 PaletteRole::inkSecondary, parent);
    label->setLineSpacing(3);
    label->setWrapping(true);
    return label;
}

} // namespace

// Builds the whole page once, from top to bottom. The order of the calls is the order on screen
// and also the order in which captions() and texts() answer, so a section moved here moves there
// too. The click handlers keep a reference to the workspace, which must therefore outlive the
// view.
HelpView::HelpView(Workspace &workspace, std::function<QString()> diagnostics, QWidget *parent)
    : QScrollArea(parent)
{
    auto *page = new HelpPage;
    m_column = new QWidget(page);
    // The limit includes the padding: 560 + 2 * 40 = 640, which leaves 560 for the text.
    m_column->setMaximumWidth(columnWidth + 2 * columnPadding);
    auto *stack = new QVBoxLayout(m_column);
    stack->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    stack->setSpacing(0);

    // Left alignment keeps a label or button at its own preferred width instead of stretching it
    // across the column.
    const auto add = [stack](QWidget *widget, int spaceBelow) {
        stack->addWidget(widget, 0, Qt::AlignLeft);
        if (spaceBelow > 0)
            stack->addSpacing(spaceBelow);
    };
    // Without an alignment the widget fills the column's width, which wrapped text needs to break
    // its lines at the column's edge.
    const auto addText = [stack](QWidget *widget, int spaceBelow) {
        stack->addWidget(widget);
        stack->addSpacing(spaceBelow);
    };
    // Every caption passes through here, so m_captions ends up with the one above the title first
    // and the section labels after it.
    const auto caption = [this, &add](const QString &text, std::optional<SchemeColor> color) {
        auto *label = new MicroLabel(text, color, m_column);
        m_captions.append(label);
        add(label, 12);
    };
    const auto sectionLabel = [&caption](const QString &text) {
        caption(text, SchemeColor(PaletteRole::accent));
    };
    // The question and its answer share one item, which keeps them 6 apart while spaceBelow
    // separates the pair from the next. The item is a child of the column, so texts() still finds
    // both labels inside it, the question first because it is created first.
    const auto question = [this, &addText](const QString &asked, const QString &answer,
                                           int spaceBelow) {
        auto *item = new QWidget(m_column);
        auto *pair = new QVBoxLayout(item);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(6);
        pair->addWidget(new StyledText(asked, DesignFonts::proportional(13, QFont::DemiBold),
                                       PaletteRole::ink, item));
        pair->addWidget(paragraph(answer, item));
        addText(item, spaceBelow);
    };

    caption(tr("Help"), std::nullopt);
    auto *heading =
        new StyledText(tr("How Hushtone works"), DesignFonts::proportional(30, QFont::Bold, -0.9),
                       PaletteRole::ink, m_column);
    // Remembered so that texts() can leave the title out; by type alone it looks like any other
    // text of the page.
    m_title = heading;
    add(heading, 12);
    addText(paragraph(tr("Hushtone turns your desktop's own grayscale filter on and off as you "
                         "switch apps. It flips the same switch as the desktop's accessibility "
                         "settings. Nothing to choose: Hushtone applies grayscale itself, and on "
                         "GNOME and KDE it sets up what it needs to follow the app in front."),
                      m_column),
            8);
    addText(paragraph(tr("In \"Fadow only listed apps\" mode, the screen turns gray while a "
                         "listed app is in front. In the other mode it turns gray everywhere "
                         "except your listed apps. Adding an app has no visible effect until "
                         "you switch to it."),
                      m_column),
            8);
    addText(paragraph(tr("Listed websites work the same way while they're open in the front tab "
                         "of Chromium, Google Chrome, Brave, Microsoft Edge or Firefox. A website "
                         "also covers its subdomains: youtube.com includes m.youtube.com."),
                      m_column),
            28);

    sectionLabel(tr("01 — Setup"));
    addText(paragraph(tr("Hushtone uses the first filter this desktop has: GNOME's colour "
                         "effects, elementary's monochrome filter, KWin's colour-blindness "
                         "correction (Plasma 6.6 or later), Hyprland's screen shader, or the X "
                         "server's colour matrix. To read the front tab, turn on the "
                         "accessibility switch in your desktop's accessibility settings."),
                      m_column),
            10);
    m_openSettings = new FadowButton(tr("Open Accessibility settings"),
                                     FadowButtonStyle::Variant::ghost, m_column);
    // Looked up once, and the result is copied into the click handler: the panel that decides
    // whether the button shows is the same one that a click opens.
    const std::optional<AccessibilitySettingsPanel> panel = accessibilitySettingsPanel(workspace);
    connect(m_openSettings, &QAbstractButton::clicked, this,
            [&workspace, panel] { openColorFilterSettings(workspace, panel); });
    add(m_openSettings, 28);
    // A hidden button takes no room in the layout, but the spacing added after it stays. Without a
    // panel the gap between the paragraph and the next section is thus 10 + 28 = 38.
    m_openSettings->setVisible(panel.has_value());

    sectionLabel(tr("02 — Troubleshooting"));
    question(tr("Nothing turns gray."),
             tr("Check that Hushtone is switched on, then bring a listed app to the front: "
                "Hushtone only reacts to app switches. If the screen stays in colour, check the "
                "red banner in Hushtone's window: it says when Hushtone can't see the app in "
                "front or can't switch the filter. On GNOME, the first start asks to install "
                "a small extension; on Wayland it runs after you log out and back in once."),
             16);
    question(tr("A website I listed doesn't turn gray."),
             tr("Under Websites in Hushtone's window, each browser found on this computer needs "
                "a checkmark. If it says blocked, click it and let Hushtone turn on the "
                "desktop's accessibility switch, then restart that browser once. Hushtone checks "
                "the front tab about once a second, so a new page can take a "
                "moment to change."),
             16);
    question(tr("Why must I restart my browser once?"),
             tr("Chromium, Google Chrome, Brave and Microsoft Edge read the accessibility "
                "switch only when they start. A browser that was already open when the switch "
                "went on shows no tabs to Hushtone until you quit it and open it again. After "
                "that one restart it keeps working."),
             16);
    question(tr("Hushtone says it couldn't switch the grayscale filter."),
             tr("This desktop offers none of the filters above, or refused the switch. Quit and "
                "reopen Hushtone. If the message comes back, write to us with the Hushtone "
                "version and your desktop."),
             16);
    question(tr("The screen stayed gray after quitting Hushtone."),
             tr("Hushtone turns the filter off when it quits and puts back what it changed the "
                "next time it starts. To leave the gray by hand: on GNOME run gsettings set "
                "org.gnome.desktop.a11y.applications screen-magnifier-enabled false; on "
                "elementary OS run gsettings set io.elementary.desktop.wm.accessibility "
                "enable-monochrome-filter false; on KDE Plasma turn off Colour Blindness "
                "Correction in KDE System Settings → Accessibility; on Hyprland run hyprctl "
                "keyword decoration:screen_shader \"[[EMPTY]]\"; on other X11 desktops start "
                "and quit Hushtone once."),
             16);
    question(tr("Which Linux desktops does Hushtone work on?"),
             tr("Hushtone follows the app in front on GNOME through its own small GNOME Shell "
                "extension, which it offers to install (on Wayland, GNOME runs a new extension "
                "after you log out and back in once), on KDE Plasma through a KWin script it "
                "loads itself, on Sway, Hyprland and other wlroots compositors, and on any X11 "
                "desktop such as Xfce, Cinnamon or MATE. The gray comes from the desktop's own "
                "filter: GNOME, elementary OS, KDE Plasma 6.6 or later, Hyprland, or the X "
                "server's colour correction. Where none of these exists, the main window says "
                "that Hushtone couldn't switch the filter."),
             28);

    sectionLabel(tr("03 — Contact"));
    addText(paragraph(tr("Still stuck? Write to us and include the Hushtone version and your "
                         "desktop: \"Copy diagnostics\" puts both on the clipboard, with the "
                         "filter and the browsers found."),
                      m_column),
            10);
    m_mail = new FadowButton(tr("Email ") + QString::fromUtf8(BuildConfig::supportAddress),
                             FadowButtonStyle::Variant::fadow, m_column);
    connect(m_mail, &QAbstractButton::clicked, this,
            [&workspace] { composeSupportMail(workspace); });
    add(m_mail, 0);
    // An empty function counts as false: the button is then not created and m_copyDiagnostics
    // stays null. The mail button was added with no space below it, so the gap of 8 exists only
    // when a second button follows.
    if (diagnostics) {
        stack->addSpacing(8);
        m_copyDiagnostics =
            new FadowButton(tr("Copy diagnostics"), FadowButtonStyle::Variant::ghost, m_column);
        m_copyDiagnostics->setToolTip(
            tr("Copies the Hushtone version, your desktop, the filter and the browsers found to "
               "the clipboard, to paste into your message. Nothing is sent."));
        // The function is moved into the handler and called on each click, so the clipboard gets
        // the facts of that moment and not those from when the page was built. The parameter must
        // not be used after this line.
        connect(m_copyDiagnostics, &QAbstractButton::clicked, this,
                [this, facts = std::move(diagnostics)] {
                    QGuiApplication::clipboard()->setText(facts());
                    m_copyDiagnostics->setText(tr("Diagnostics copied"));
                });
        add(m_copyDiagnostics, 0);
    }

    // The column keeps its width limit and sits in the middle of wider windows.
    auto *centred = new QHBoxLayout(page);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    centred->addStretch();
    // Only the column has a stretch factor, so it takes the width first, up to its maximum, and
    // the two stretches share the rest: a page 1000 wide gives the column 640 and leaves 180 on
    // each side. The top alignment keeps it from being centred vertically when the page is taller
    // than the text.
    centred->addWidget(m_column, 1, Qt::AlignTop);
    centred->addStretch();

    // The page was created without a parent; from here the scroll area owns it, together with
    // everything inside.
    setWidget(page);
    // The page is sized here rather than by the scroll area, whose own sizing asks the
    // wrapped text for its height at many widths.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // No horizontal bar is needed, because fitPage() gives the page exactly the width of the
    // viewport.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumSize(520, 480);
}

// The base class brings its scroll bars up to date first; fitPage() then measures the viewport and
// corrects the page's size.
void HelpView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitPage();
}

// Sets the page to the viewport's width and to the height its text needs at that width. With a
// viewport of 600 by 500 and text that needs 1800, the page becomes 600 by 1800. If a scroll bar
// of 15 then appears, the viewport is 585 wide, and the height is worked out again because
// narrower text may wrap onto more lines.
void HelpView::fitPage()
{
    const int width = viewport()->width();
    // The column never gets wider than its maximum, so the height is asked for at that width and
    // not at the window's: in a viewport of 900 it is measured at 640. The layout's margins are
    // part of this width.
    const int columnWidthNow = std::min(width, m_column->maximumWidth());
    const int needed = m_column->layout()->totalHeightForWidth(columnWidthNow);
    // At least as tall as the viewport, so the paper colour reaches the bottom edge even when the
    // text is short.
    widget()->resize(width, std::max(viewport()->height(), needed));
    // A scroll bar that appears or goes narrows the viewport: fit once more to that width.
    if (viewport()->width() != width)
        widget()->resize(viewport()->width(),
                         std::max(viewport()->height(),
                                  m_column->layout()->totalHeightForWidth(
                                      std::min(viewport()->width(), m_column->maximumWidth()))));
}

QList<const StyledText *> HelpView::texts() const
{
    QList<const StyledText *> found;
    // The search goes through all levels below the column, which it must, since questions and
    // answers sit one level deeper than the paragraphs. Captions are texts too and are dropped by
    // their class, the title by its pointer.
    for (const StyledText *text : m_column->findChildren<const StyledText *>()) {
        if (!qobject_cast<const MicroLabel *>(text) && text != m_title)
            found.append(text);
    }
    return found;
}

// The context is captured by reference and read at each click on the copy button, so it must
// outlive the returned view.
QWidget *createHelpView(ViewContext &context, QWidget *parent)
{
    return new HelpView(
        context.workspace, [&context] { return Diagnostics::of(context).text(); }, parent);
}
