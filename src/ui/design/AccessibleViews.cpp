// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/AccessibleViews.h"

#include "ui/design/ReadingOrder.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QStringList>
#include <QWidget>

namespace {

// The views' classes by name, so the design layer needs none of their headers.
struct ClassRole {
    const char *className;
    QAccessible::Role role;
};
constexpr ClassRole classRoles[] = {
    {"StyledText", QAccessible::StaticText},
    {"EmptyNote", QAccessible::StaticText},
    {"Wordmark", QAccessible::Heading},
    {"SectionHeader", QAccessible::Heading},
    {"AppTileView", QAccessible::ListItem},
    {"WebsiteChipView", QAccessible::ListItem},
    {"LazyGrid", QAccessible::List},
    {"ErrorBanner", QAccessible::AlertMessage},
    {"BrowserAccessChip", QAccessible::Grouping},
    {"HairlineDivider", QAccessible::Separator},
    {"ProgressStrip", QAccessible::ProgressBar},
};

// Children are listed in reading order, as Tab goes, not in the order they were made.
class ViewAccessible final : public QAccessibleWidget {
public:
    ViewAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return int(parts().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> all = parts();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index])
                                                : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *inner) const override
    {
        return inner ? int(parts().indexOf(qobject_cast<QWidget *>(inner->object()))) : -1;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            if (const QString name = widget()->accessibleName(); !name.isEmpty())
                return name;
            if (const QVariant shown = widget()->property("text"); shown.isValid())
                return shown.toString();
            if (role() == QAccessible::Heading || role() == QAccessible::AlertMessage ||
                role() == QAccessible::Grouping)
                return textsInside();
        }
        return QAccessibleWidget::text(kind);
    }

private:
    QList<QWidget *> parts() const
    {
        QList<QWidget *> shown = ReadingOrder::childrenInOrder(*widget());
        // Menus are windows of their own when open; Qt leaves them out of the tree too.
        shown.removeIf([](const QWidget *part) { return qobject_cast<const QMenu *>(part); });
        return shown;
    }

    // A heading, banner or group made of texts is named by them, as they read, also by
    // those in the plain boxes that lay it out.
    QString textsInside() const
    {
        QStringList texts;
        collectTexts(*this, texts);
        texts.removeAll(QString());
        return texts.join(u' ');
    }

    static void collectTexts(const QAccessibleInterface &node, QStringList &texts)
    {
        for (int index = 0; index < node.childCount(); ++index) {
            QAccessibleInterface *inner = node.child(index);
            if (!inner || inner->state().invisible)
                continue;
            if (inner->role() == QAccessible::StaticText)
                texts.append(inner->text(QAccessible::Name));
            else if (inner->role() == QAccessible::Client)
                collectTexts(*inner, texts);
        }
    }
};

QAccessibleInterface *viewInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (const QVariant role = widget->property("accessibleRole"); role.isValid())
        return new ViewAccessible(widget, QAccessible::Role(role.toInt()));
    // Asked once per class up the hierarchy; the first of ours that matches answers.
    for (const ClassRole &entry : classRoles) {
        if (className == QLatin1String(entry.className))
            return new ViewAccessible(widget, entry.role);
    }
    // Our own plain boxes (sections, rows) list their parts in reading order too. Qt's
    // classes, and ours built on Qt's controls, keep Qt's interfaces.
    const QMetaObject *type = widget->metaObject();
    if (className == QLatin1String(type->className()) && !className.startsWith(u'Q') &&
        type->superClass() == &QWidget::staticMetaObject)
        return new ViewAccessible(widget, QAccessible::Client);
    return nullptr;
}

} // namespace

void AccessibleViews::install()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(viewInterface);
    }
}
