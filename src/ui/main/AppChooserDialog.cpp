#include "ui/main/AppChooserDialog.h"

#include "model/AppSettings.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/FadowButton.h"
#include "ui/design/MicroLabel.h"
#include "ui/design/Palette.h"
#include "ui/main/ApplicationIcon.h"
#include "ui/ViewContext.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int idRole = Qt::UserRole;

} // namespace

AppChooserDialog::AppChooserDialog(QWidget *parent)
    : QDialog(parent), search(new QLineEdit(this)), rows(new QListWidget(this)),
      add(new FadowButton(tr("Add"), FadowButtonStyle::Variant::primary, this)),
      cancel(new FadowButton(tr("Cancel"), FadowButtonStyle::Variant::ghost, this))
{
    setWindowTitle(tr("Choose Applications"));
    resize(460, 560);

    search->setPlaceholderText(tr("Search applications"));
    search->setClearButtonEnabled(true);
    search->setFont(DesignFonts::proportional(13, QFont::Normal));
    rows->setFont(DesignFonts::proportional(13, QFont::Normal));
    rows->setIconSize({28, 28});
    rows->setUniformItemSizes(true);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);

    for (const DesktopApplication &application : installedDesktopApplications()) {
        auto *item = new QListWidgetItem(applicationIcon(application.icon), application.name, rows);
        item->setData(idRole, application.id);
        item->setToolTip(application.id);
        // The row toggles on a click anywhere in it, so the box itself is not user-checkable.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }

    auto *caption = new MicroLabel(tr("Add apps"), std::nullopt, this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(caption);
    layout->addWidget(search);
    layout->addWidget(rows, 1);
    layout->addLayout(buttons);

    add->setEnabled(false);
    connect(rows, &QListWidget::itemClicked, this, &AppChooserDialog::toggleItem);
    auto *space =
        new QShortcut(QKeySequence(Qt::Key_Space), rows, nullptr, nullptr, Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, [this] {
        if (QListWidgetItem *item = rows->currentItem())
            toggleItem(item);
    });
    connect(search, &QLineEdit::textChanged, this, &AppChooserDialog::filter);
    connect(add, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    search->setFocus();
}

QStringList AppChooserDialog::chooseApplications(ViewContext &, QWidget *parent)
{
    AppChooserDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenIds();
}

void AppChooserDialog::toggle(const QString &id)
{
    for (int row = 0; row < rows->count(); ++row) {
        if (rows->item(row)->data(idRole).toString() == id) {
            toggleItem(rows->item(row));
            return;
        }
    }
}

QStringList AppChooserDialog::listedIds() const
{
    QStringList ids;
    for (int row = 0; row < rows->count(); ++row)
        ids.append(rows->item(row)->data(idRole).toString());
    return ids;
}

QStringList AppChooserDialog::shownIds() const
{
    QStringList ids;
    for (int row = 0; row < rows->count(); ++row) {
        if (!rows->item(row)->isHidden())
            ids.append(rows->item(row)->data(idRole).toString());
    }
    return ids;
}

void AppChooserDialog::toggleItem(QListWidgetItem *item)
{
    const QString id = item->data(idRole).toString();
    const bool nowChosen = item->checkState() != Qt::Checked;
    item->setCheckState(nowChosen ? Qt::Checked : Qt::Unchecked);
    chosen.removeAll(id);
    if (nowChosen)
        chosen.append(id);
    add->setEnabled(!chosen.isEmpty());
}

void AppChooserDialog::filter(const QString &text)
{
    const QString needle = text.trimmed();
    for (int row = 0; row < rows->count(); ++row) {
        QListWidgetItem *item = rows->item(row);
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
