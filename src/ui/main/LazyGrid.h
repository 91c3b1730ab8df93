// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QHash>
#include <QMargins>
#include <QStringList>
#include <QWidget>

// A grid of one widget per id, in list order, that builds a cell's widget only once the
// cell comes into view of the viewport the grid sits in; built widgets are kept and reused
// while their id stays listed. For the keyboard, the cells beside the focused one are built
// too, so Tab always has a next cell to go to, and Tab or Shift+Tab from outside the grid
// enters at its first or last cell.
class LazyGrid : public QWidget {
    Q_OBJECT

public:
    struct Geometry {
        // How many columns fit in a width (at least 1).
        std::function<int(int width)> columns;
        int cellHeight = 0;
        int columnSpacing = 0;
        int rowSpacing = 0;
        QMargins padding;
        // True: a widget fills its cell; false: it keeps its size hint, centred in the cell.
        bool fillsCells = false;
    };
    using Factory = std::function<QWidget *(const QString &id, QWidget *parent)>;

    LazyGrid(Geometry geometry, Factory factory, QWidget *parent = nullptr);

    // A focused cell whose id goes hands the focus to the cell taking its place, or to the
    // one before it when it was the last.
    void setIds(const QStringList &ids);
    QStringList ids() const { return m_ids; }
    // The widget of an id, or null while its cell has not been in view.
    QWidget *item(const QString &id) const { return m_built.value(id); }
    QList<QWidget *> builtItems() const { return m_built.values(); }
    // The widget of a listed id, built now if its cell has not been in view; null for an id
    // that is not listed.
    QWidget *ensureItem(const QString &id);

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // The height the grid needs for its width changed.
    void heightNeeded(int height);
    // The keyboard focus went into the cell of this widget.
    void itemFocused(QWidget *item);
    // The focused cell went with the last id: the owner gives the focus a place.
    void focusedItemsGone();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *build(const QString &id);
    // The id of the cell holding the widget, or an empty string.
    QString cellOf(const QWidget *widget) const;
    void focusEntered(const QString &id, Qt::FocusReason reason);
    QRect cellRect(int index, int width) const;
    QRect visibleArea() const;
    void place();

    Geometry m_geometry;
    Factory m_factory;
    QStringList m_ids;
    QHash<QString, QWidget *> m_built;
    int m_announcedHeight = -1;
};
