// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/AppChooserDialog.h"

#include "model/AppSettings.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/main/ApplicationIcon.h"
#include "ui/ViewContext.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Fills a list with the installed applications once, on construction, and records each tick twice:
// as the row's check state and in m_chosen, which holds the ids in the order ticked. Clicks, the
// space key and Return on a single search result all go through toggleItem(), which keeps the two
// in step and then has followChosen() update the Add button. Searching only hides rows, so a
// ticked application stays chosen while out of sight. chooseApplications() reads the ids once the
// dialog is accepted, and addChosenApplications() passes such a list to the settings.
constexpr int idRole = Qt::UserRole;
constexpr qreal disabledOpacity = 0.4;

} // namespace

AppChooserDialog::AppChooserDialog(QWidget *parent)
    : QDialog(parent), m_search(new QLineEdit(this)), m_rows(new QListWidget(this)),
      m_add(new FadowButton(tr("Add"), FadowButtonStyle::Variant::primary, this)),
      m_cancel(new FadowButton(tr("Cancel"), FadowButtonStyle::Variant::ghost, this)),
      m_addFade(new QGraphicsOpacityEffect(m_add))
{
    setWindowTitle(tr("Choose Applications"));
    resize(460, 560);

    m_search->setPlaceholderText(tr("Search applications"));
    m_search->setClearButtonEnabled(true);
    m_search->setFont(DesignFonts::proportional(13, QFont::Normal));
    m_rows->setFont(DesignFonts::proportional(13, QFont::Normal));
    m_rows->setIconSize({28, 28});
    m_rows->setUniformItemSizes(true);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);

    for (const DesktopApplication &application : installedDesktopApplications()) {
        auto *item =
            new QListWidgetItem(applicationIcon(application.icon), application.name, m_rows);
        // The id travels with the row because names need not be unique; toggling and the answer go
        // by id.
        item->setData(idRole, application.id);
        item->setToolTip(application.id);
        // The row toggles on a click anywhere in it, so the box itself is not user-checkable.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }

    auto *caption = new MicroLabel(tr("Add apps"), std::nullopt, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(caption);
    layout->addWidget(m_search);
    layout->addWidget(m_rows, 1);
    layout->addLayout(buttons);

    m_addFade->setOpacity(disabledOpacity);
    m_add->setGraphicsEffect(m_addFade);
    // Run once before any tick, so the dialog opens with Add disabled and faded.
    followChosen();
    connect(m_rows, &QListWidget::itemClicked, this, &AppChooserDialog::toggleItem);
    // Limited to the list's own focus: in the search field the space key must still type a space.
    auto *space =
        new QShortcut(QKeySequence(Qt::Key_Space), m_rows, nullptr, nullptr, Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (QListWidgetItem *item = m_rows->currentItem())
            toggleItem(item);
    });
    connect(m_search, &QLineEdit::textChanged, this, &AppChooserDialog::filter);
    connect(m_search, &QLineEdit::returnPressed, this, &AppChooserDialog::searchReturned);
    connect(m_add, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    m_search->setFocus();
}

// An empty answer means the dialog was rejected, since neither Add nor Return accepts it with
// nothing ticked. Ticks made before cancelling are discarded.
QStringList AppChooserDialog::chooseApplications(ViewContext &, QWidget *parent)
{
    AppChooserDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenIds();
}

// Reaches rows hidden by the search as well; an id that is not listed changes nothing.
void AppChooserDialog::toggle(const QString &id)
{
    for (int row = 0; row < m_rows->count(); ++row) {
        if (m_rows->item(row)->data(idRole).toString() == id) {
            toggleItem(m_rows->item(row));
            return;
        }
    }
}

QStringList AppChooserDialog::listedIds() const
{
    QStringList ids;
    for (int row = 0; row < m_rows->count(); ++row)
        ids.append(m_rows->item(row)->data(idRole).toString());
    return ids;
}

QStringList AppChooserDialog::shownIds() const
{
    QStringList ids;
    for (int row = 0; row < m_rows->count(); ++row) {
        if (!m_rows->item(row)->isHidden())
            ids.append(m_rows->item(row)->data(idRole).toString());
    }
    return ids;
}

void AppChooserDialog::toggleItem(QListWidgetItem *item)
{
    const QString id = item->data(idRole).toString();
    const bool nowChosen = item->checkState() != Qt::Checked;
    item->setCheckState(nowChosen ? Qt::Checked : Qt::Unchecked);
    // Removed before it is added, so an id is never held twice and ticking again moves it to the
    // end: ticking A and B, then unticking and ticking A, gives B, A.
    m_chosen.removeAll(id);
    if (nowChosen)
        m_chosen.append(id);
    followChosen();
}

void AppChooserDialog::followChosen()
{
    m_add->setEnabled(!m_chosen.isEmpty());
    // Switched off rather than set to 1: at full opacity the effect still redirects painting.
    m_addFade->setEnabled(m_chosen.isEmpty());
}

void AppChooserDialog::searchReturned()
{
    // With something ticked, Return accepts whatever the search shows. Otherwise exactly one row
    // must be visible, and it is ticked before accept() so that the answer contains it; with none
    // or several the dialog stays open.
    if (m_chosen.isEmpty()) {
        const QStringList shown = shownIds();
        if (shown.size() != 1)
            return;
        toggle(shown.first());
    }
    accept();
}

void AppChooserDialog::filter(const QString &text)
{
    // Outer spaces are ignored, so a search of blanks shows every row. Name and id are both
    // compared without regard to case: " fire " finds an application named Firefox.
    const QString needle = text.trimmed();
    for (int row = 0; row < m_rows->count(); ++row) {
        QListWidgetItem *item = m_rows->item(row);
        const bool matches = needle.isEmpty() ||
                             item->text().contains(needle, Qt::CaseInsensitive) ||
                             item->data(idRole).toString().contains(needle, Qt::CaseInsensitive);
        item->setHidden(!matches);
    }
}

void AppChooserDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteColor(PaletteRole::paper, colorSchemeOf(this)));
}

void addChosenApplications(AppSettings &settings, const QStringList &ids)
{
    for (const QString &id : ids)
        settings.addAppBundleId(id);
}
