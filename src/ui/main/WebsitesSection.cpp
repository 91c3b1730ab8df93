// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/WebsitesSection.h"

#include "browsers/BrowserWatcher.h"
#include "model/AppSettings.h"
#include "model/WebsiteAddress.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/SectionHeader.h"
#include "ui/main/BrowserAccessChip.h"
#include "ui/main/EntryField.h"
#include "ui/main/LazyGridScrollArea.h"
#include "ui/main/WebsiteChipView.h"
#include "ui/ViewContext.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Builds the websites section and keeps it in step with the settings. Changes run in a circle:
// addEntry and remove only write to AppSettings, whose changed signal calls follow, and follow
// alone refreshes title, count, chips and visibility. The grid gets its chips from makeChip, which
// gives a new chip the current mode, while follow updates those already built. The grid reports
// the height it needs, and the scroll area takes that height up to a limit.
constexpr int chipSpacing = 8;

LazyGrid::Geometry chipGeometry()
{
    LazyGrid::Geometry geometry;
    // A row of n columns has only n - 1 gaps, so one gap is added to the width before dividing. A
    // width of 624 gives 632 / 158 = 4 columns, and 623 gives 3. At least one column remains
    // however narrow the grid is.
    geometry.columns = [](int width) {
        return std::max(1,
                        (width + chipSpacing) / (WebsitesSection::minimumChipWidth + chipSpacing));
    };
    geometry.cellHeight = WebsiteChipView::chipSize().height();
    geometry.columnSpacing = chipSpacing;
    geometry.rowSpacing = chipSpacing;
    geometry.fillsCells = true;
    return geometry;
}

// A free function has no tr of its own; borrowing the class's keeps both titles in its translation
// context.
QString sectionTitle(FilterMode mode)
{
    return mode == FilterMode::filterOnlyIn ? WebsitesSection::tr("Sites to fadow.")
                                            : WebsitesSection::tr("Sites that stay alive.");
}

} // namespace

// m_settings is declared first in the class, so it is bound before the header's initializer reads
// from it. Keep that order.
WebsitesSection::WebsitesSection(ViewContext &context, QWidget *parent)
    : QWidget(parent), m_settings(context.settings),
      // Made as the settings have it, so that nothing is measured twice before it shows.
      m_header(new SectionHeader(tr("03 — Websites"), sectionTitle(m_settings.mode()),
                                 int(m_settings.websiteHosts().size()), true, this)),
      m_field(new EntryField(this)),
      m_add(new FadowButton(tr("＋ Add site"), FadowButtonStyle::Variant::ghost, this)),
      m_area(new LazyGridScrollArea(
          chipGeometry(),
          [this](const QString &host, QWidget *gridParent) { return makeChip(host, gridParent); },
          this))
{
    m_field->setPlaceholderText(QStringLiteral("youtube.com"));
    m_field->setAccessibleName(tr("Website to add"));
    m_field->setFont(DesignFonts::proportional(12, QFont::Normal));
    m_field->setFixedWidth(200);
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(16);
    headerRow->addWidget(m_header, 0, Qt::AlignBottom);
    headerRow->addStretch(1);
    headerRow->addWidget(m_field, 0, Qt::AlignBottom);
    headerRow->addWidget(m_add, 0, Qt::AlignBottom);

    // Stays at no height until the grid reports one through heightNeeded.
    m_area->setFixedHeight(0);

    auto *browsersRow = new QHBoxLayout;
    browsersRow->setSpacing(12);
    browsersRow->addWidget(new MicroLabel(tr("Browsers"), std::nullopt, this), 0, Qt::AlignVCenter);
    QStringList browserNames;
    // Installed browsers are read once, here; the same pass gathers the names for the note below,
    // which falls back to a general phrase when there are none.
    for (const Browser &browser : context.browsers.installedBrowsers()) {
        browserNames.append(browser.name);
        auto *chipView = new BrowserAccessChip(browser, context.browsers, this);
        m_browserChips.append(chipView);
        browsersRow->addWidget(chipView, 0, Qt::AlignVCenter);
    }
    browsersRow->addStretch(1);

    auto *note = new StyledText(
        tr("Hushtone reads the address of the front tab in %1 to match these "
           "sites. Addresses never leave your computer.")
            .arg(browserNames.isEmpty() ? tr("Chromium-family browsers and Firefox")
                                        : QLocale().createSeparatedList(browserNames)),
        DesignFonts::proportional(11, QFont::Normal), PaletteRole::inkMuted, this);
    note->setWrapping(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(48, 18, 48, 18);
    column->setSpacing(12);
    column->addLayout(headerRow);
    column->addWidget(m_area);
    column->addLayout(browsersRow);
    column->addWidget(note);
    // Vertically the section takes just its hint, so it grows and shrinks with the fixed height
    // given to the chip area.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Connected before follow first fills the grid, so that no report is missed. The full height
    // is kept and only the area is capped: 150 is remembered as 150 but shown in 116, and the rest
    // scrolls.
    connect(m_area->grid(), &LazyGrid::heightNeeded, this, [this](int height) {
        m_gridHeight = height;
        m_area->setFixedHeight(std::min(height, maximumChipAreaHeight));
    });
    // With the last chip gone, the field is where the next site is typed.
    connect(m_area->grid(), &LazyGrid::focusedItemsGone, this,
            [this] { m_field->setFocus(Qt::OtherFocusReason); });
    connect(m_field, &QLineEdit::textChanged, this, &WebsitesSection::entryChanged);
    connect(m_field, &QLineEdit::returnPressed, this, &WebsitesSection::addEntry);
    connect(m_add, &QAbstractButton::clicked, this, &WebsitesSection::addEntry);
    connect(&m_settings, &AppSettings::changed, this, &WebsitesSection::follow);
    // Neither signal has fired yet, so the button's state and the list are brought up to date by
    // hand.
    entryChanged();
    follow();
}

// The cast is unchecked and relies on makeChip being the grid's only source of items; follow
// relies on the same.
WebsiteChipView *WebsitesSection::chip(const QString &host) const
{
    return static_cast<WebsiteChipView *>(m_area->grid()->item(host));
}

// Return arrives here even while the button is disabled, so the text is tested again. Text that is
// no host stays in the field to be corrected; otherwise the normalized form is stored, not what
// was typed.
void WebsitesSection::addEntry()
{
    const std::optional<QString> host = normalizedWebsiteHost(m_field->text());
    if (!host)
        return;
    m_settings.addWebsiteHost(*host);
    m_field->clear();
}

void WebsitesSection::entryChanged()
{
    m_add->setEnabled(normalizedWebsiteHost(m_field->text()).has_value());
}

WebsiteChipView *WebsitesSection::makeChip(const QString &host, QWidget *parent)
{
    auto *chipView = new WebsiteChipView(host, parent);
    // Set before the chip is handed over, as follow reaches only the chips that exist when it
    // runs.
    chipView->setFadowed(m_settings.mode() == FilterMode::filterOnlyIn);
    connect(chipView, &WebsiteChipView::removeRequested, this, &WebsitesSection::remove);
    return chipView;
}

void WebsitesSection::follow()
{
    const bool onlyListed = m_settings.mode() == FilterMode::filterOnlyIn;
    const QStringList hosts = m_settings.websiteHosts();
    const QString title = sectionTitle(m_settings.mode());
    m_header->setTitle(title);
    m_area->grid()->setAccessibleName(title);
    m_header->setCount(int(hosts.size()));
    // The ids go in before the loop, so that it walks the chips of the new list.
    m_area->grid()->setIds(hosts);
    for (QWidget *built : m_area->grid()->builtItems())
        static_cast<WebsiteChipView *>(built)->setFadowed(onlyListed);
    // An empty list hides the area, so the column leaves no gap for it.
    m_area->setVisible(!hosts.isEmpty());
}

// The host may be a reference to the asking chip's own string, and writing the settings can lead
// to that chip going away, so it is used up before the write. Every equal entry is removed.
void WebsitesSection::remove(const QString &host)
{
    QStringList rest = m_settings.websiteHosts();
    rest.removeAll(host);
    m_settings.setWebsiteHosts(rest);
}
