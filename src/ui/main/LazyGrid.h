// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QHash>
#include <QMargins>
#include <QStringList>
#include <QWidget>

// A grid of one widget per id, in list order, that builds a cell's widget only once the
// cell comes into view of the viewport the grid sits in; built widgets are kept and reused
// while their id stays listed.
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

    void setIds(const QStringList &ids);
    QStringList ids() const { return m_ids; }
    // The widget of an id, or null while its cell has not been in view.
    QWidget *item(const QString &id) const { return m_built.value(id); }
    QList<QWidget *> builtItems() const { return m_built.values(); }

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // The height the grid needs for its width changed.
    void heightNeeded(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRect cellRect(int index, int width) const;
    QRect visibleArea() const;
    void place();

    Geometry m_geometry;
    Factory m_factory;
    QStringList m_ids;
    QHash<QString, QWidget *> m_built;
    int m_announcedHeight = -1;
};
