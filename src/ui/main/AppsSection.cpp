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

} // namespace

AppsSection::AppsSection(ViewContext &contextRef, QWidget *parent)
    : QWidget(parent), context(contextRef), settings(contextRef.settings),
      m_header(new SectionHeader(tr("02 — Apps"), QString(), 0, false, this)),
      add(new FadowButton(tr("＋ Add app"), FadowButtonStyle::Variant::ghost, this)),
      stack(new QStackedWidget(this)), empty(new EmptyNote(stack)), area(nullptr)
{
    area = new LazyGridScrollArea(
        tileGeometry(AppTileView::tileSize(iconSize).height()),
        [this](const QString &id, QWidget *gridParent) { return makeTile(id, gridParent); }, stack);
    stack->addWidget(empty);
    stack->addWidget(area);
    stack->setMinimumHeight(minimumAreaHeight);
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(48, 18, 48, 12);
    headerRow->setSpacing(16);
    headerRow->addWidget(m_header, 0, Qt::AlignBottom);
    headerRow->addStretch(1);
    headerRow->addWidget(add, 0, Qt::AlignBottom);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(headerRow);
    column->addWidget(stack, 1);

    connect(add, &QAbstractButton::clicked, this, &AppsSection::addRequested);
    connect(&settings, &AppSettings::changed, this, &AppsSection::follow);
    follow();
}

AppTileView *AppsSection::tile(const QString &bundleId) const
{
    return static_cast<AppTileView *>(area->grid()->item(bundleId));
}

bool AppsSection::showsGrid() const
{
    return stack->currentWidget() == area;
}

AppTileView *AppsSection::makeTile(const QString &bundleId, QWidget *parent)
{
    auto *tileView = new AppTileView(context, bundleId, iconSize, parent);
    tileView->setFadowed(settings.mode() == FilterMode::filterOnlyIn);
    connect(tileView, &AppTileView::removeRequested, this, &AppsSection::remove);
    return tileView;
}

void AppsSection::follow()
{
    const bool onlyListed = settings.mode() == FilterMode::filterOnlyIn;
    const QStringList ids = settings.appBundleIds();
    showTitle(onlyListed ? tr("Marked for fadowing.") : tr("Apps that stay alive."));
    m_header->setCount(int(ids.size()));
    empty->setText(onlyListed ? tr("No apps yet. Add the ones you want to fadow.")
                              : tr("No apps yet. Add the ones that should stay alive."));
    area->grid()->setIds(ids);
    for (QWidget *built : area->grid()->builtItems())
        static_cast<AppTileView *>(built)->setFadowed(onlyListed);
    stack->setCurrentWidget(ids.isEmpty() ? static_cast<QWidget *>(empty) : area);
}

void AppsSection::showTitle(const QString &title)
{
    if (m_header->titleText()->text() == title)
        return;
    auto *replacement = new SectionHeader(tr("02 — Apps"), title, m_header->count(), false, this);
    delete headerRow->replaceWidget(m_header, replacement);
    delete m_header;
    m_header = replacement;
}

void AppsSection::remove(const QString &bundleId)
{
    QStringList rest = settings.appBundleIds();
    rest.removeAll(bundleId);
    settings.setAppBundleIds(rest);
}
