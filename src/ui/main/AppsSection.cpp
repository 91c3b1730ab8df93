// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/AppsSection.h"

#include "model/AppSettings.h"
#include "ui/design/FadowButton.h"
#include "ui/design/SectionHeader.h"
#include "ui/design/StyledText.h"
#include "ui/main/AppTileView.h"
#include "ui/main/EmptyNote.h"
#include "ui/main/LazyGridScrollArea.h"
#include "ui/ViewContext.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The column callback ignores its argument, so the grid keeps AppsSection::columns whatever it is
// asked. The side padding of 48 equals the header row's side margins, which keeps the tiles in
// line with the title; change both together.
LazyGrid::Geometry tileGeometry(int cellHeight)
{
    LazyGrid::Geometry geometry;
    geometry.columns = [](int) { return AppsSection::columns; };
    geometry.cellHeight = cellHeight;
    geometry.columnSpacing = 12;
    geometry.rowSpacing = 20;
    geometry.padding = QMargins(48, 8, 48, 24);
    return geometry;
}

QString sectionTitle(FilterMode mode)
{
    return mode == FilterMode::filterOnlyIn ? AppsSection::tr("Marked for fadowing.")
                                            : AppsSection::tr("Apps that stay alive.");
}

} // namespace

AppsSection::AppsSection(ViewContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_settings(context.settings),
      // Made as the settings have it, so that nothing is measured twice before it shows.
      m_header(new SectionHeader(tr("02 — Apps"), sectionTitle(m_settings.mode()),
                                 int(m_settings.appBundleIds().size()), false, this)),
      m_add(new FadowButton(tr("＋ Add app"), FadowButtonStyle::Variant::ghost, this)),
      m_stack(new QStackedWidget(this)), m_empty(new EmptyNote(m_stack)), m_area(nullptr)
{
    // The cell height comes from the static tileSize, so the grid can be laid out before a tile
    // exists. The callback runs makeTile, which needs m_context and m_settings; both are
    // initialized by now.
    m_area = new LazyGridScrollArea(
        tileGeometry(AppTileView::tileSize(iconSize).height()),
        [this](const QString &id, QWidget *gridParent) { return makeTile(id, gridParent); },
        m_stack);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_area);
    m_stack->setMinimumHeight(minimumAreaHeight);
    // With the vertical hint ignored, a long list scrolls inside the area instead of asking for
    // more height; only the explicit minimum holds it open.
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(48, 18, 48, 12);
    headerRow->setSpacing(16);
    headerRow->addWidget(m_header, 0, Qt::AlignBottom);
    headerRow->addStretch(1);
    headerRow->addWidget(m_add, 0, Qt::AlignBottom);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(headerRow);
    column->addWidget(m_stack, 1);

    connect(m_add, &QAbstractButton::clicked, this, &AppsSection::addRequested);
    // Removing the focused tile would otherwise leave the keyboard user without a focused control
    // in this section.
    connect(m_area->grid(), &LazyGrid::focusedItemsGone, this,
            [this] { m_add->setFocus(Qt::OtherFocusReason); });
    connect(&m_settings, &AppSettings::changed, this, &AppsSection::follow);
    // The signal reports later changes only, so the first ids, note text and page are set by hand.
    follow();
}

AppTileView *AppsSection::tile(const QString &bundleId) const
{
    // The cast relies on makeTile being the grid's only builder. A null item stays null through
    // it.
    return static_cast<AppTileView *>(m_area->grid()->item(bundleId));
}

bool AppsSection::showsGrid() const
{
    return m_stack->currentWidget() == m_area;
}

AppTileView *AppsSection::makeTile(const QString &bundleId, QWidget *parent)
{
    auto *tileView = new AppTileView(m_context, bundleId, iconSize, parent);
    // follow updates only the tiles already built, so one built later has to take the current mode
    // here.
    tileView->setFadowed(m_settings.mode() == FilterMode::filterOnlyIn);
    connect(tileView, &AppTileView::removeRequested, this, &AppsSection::remove);
    return tileView;
}

void AppsSection::follow()
{
    const bool onlyListed = m_settings.mode() == FilterMode::filterOnlyIn;
    const QStringList ids = m_settings.appBundleIds();
    const QString title = sectionTitle(m_settings.mode());
    m_header->setTitle(title);
    m_area->grid()->setAccessibleName(title);
    m_header->setCount(int(ids.size()));
    m_empty->setText(onlyListed ? tr("No apps yet. Add the ones you want to fadow.")
                                : tr("No apps yet. Add the ones that should stay alive."));
    m_area->grid()->setIds(ids);
    // The new ids go in first, so the mode reaches the tiles the grid holds for the new list,
    // including those that were kept.
    for (QWidget *built : m_area->grid()->builtItems())
        static_cast<AppTileView *>(built)->setFadowed(onlyListed);
    m_stack->setCurrentWidget(ids.isEmpty() ? static_cast<QWidget *>(m_empty) : m_area);
}

// Edits a copy and hands it to the settings; the grid is left to follow, which runs on
// AppSettings::changed. An id that is not listed changes nothing in the copy, and a repeated one
// loses every occurrence.
void AppsSection::remove(const QString &bundleId)
{
    QStringList rest = m_settings.appBundleIds();
    rest.removeAll(bundleId);
    m_settings.setAppBundleIds(rest);
}
