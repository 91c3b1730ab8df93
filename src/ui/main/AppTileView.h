// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/design/ColorScheme.h"

#include <optional>
#include <QImage>
#include <QWidget>

class QAbstractButton;
class RemoveBadge;
class Workspace;
class WidgetTransition;
struct ViewContext;

// One listed application: its icon (a placeholder when it is not installed) over its name,
// with a remove badge on the icon's corner that shows only while the pointer is over the
// tile or the keyboard focus is on the tile or its badge. Delete or BackSpace on the focused
// tile removes it, as the badge does. Fadowed tiles show their icon without colour and dimmed.
class AppTileView : public QWidget {
    Q_OBJECT

public:
    AppTileView(ViewContext &context, const QString &bundleId, int iconSize,
                QWidget *parent = nullptr);

    QString bundleId() const { return m_bundleId; }
    int iconSize() const { return m_iconSize; }
    // The entry's Name, else the entry's file name without its extension, else the id.
    QString displayName() const;
    // Whether the desktop knows an application with this id.
    bool isInstalled() const;

    bool isFadowed() const;
    void setFadowed(bool fadowed);
    // How far the tile has turned gray, from 0 to 1, while the change animates.
    qreal fadowAmount() const;

    bool isHovered() const;
    // The remove badge shows and takes clicks: hovered, or focused from the keyboard.
    bool isRemoveShown() const;
    QAbstractButton *removeButton() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The size of every tile with this icon size.
    static QSize tileSize(int iconSize);

    static constexpr int maximumNameWidth = 92;

Q_SIGNALS:
    // The remove badge was clicked, or Delete pressed on the tile.
    void removeRequested(const QString &bundleId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRect iconRect() const;
    QRect nameRect() const;
    const QImage &colourIcon(qreal ratio);
    const QImage &grayIcon();
    QImage themedImage(qreal ratio) const;
    QImage placeholderImage(qreal ratio) const;
    void lookUp();

    Workspace &m_workspace;
    QString m_bundleId;
    int m_iconSize;
    QString m_name;
    // The themed name or image path of an installed application's icon.
    std::optional<QString> m_iconSource;
    bool m_installed = false;
    // Made when first painted, and again after a new lookup or on another screen or scheme.
    QImage m_colour;
    ColorScheme m_colourScheme = ColorScheme::light;
    QImage m_gray;
    // A tile shown again after it was hidden looks its application up anew: it may have been
    // installed, removed or given another icon meanwhile.
    bool m_lookUpOnShow = false;
    WidgetTransition *m_fadow;
    WidgetTransition *m_hover;
    RemoveBadge *m_badge;
    WidgetTransition *m_keyboard;
};
