// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/AppTileView.h"

#include "platform/Workspace.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/Glyph.h"
#include "ui/design/KeyboardFocusTransition.h"
#include "ui/design/Palette.h"
#include "ui/design/WidgetTransition.h"
#include "ui/main/ApplicationIcon.h"
#include "ui/main/RemoveBadge.h"
#include "ui/ViewContext.h"

#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int paddingTop = 4;
// The badge overhangs the icon's corner by this much; the tile keeps room for it.
constexpr int badgeOverhang = 6;
constexpr int nameSpacing = 8;
constexpr int paddingBottom = 4;
constexpr qreal fadowedOpacity = 0.7;

QFont nameFont()
{
    return DesignFonts::proportional(12, QFont::Medium);
}

QImage withoutColour(const QImage &source)
{
    QImage gray = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < gray.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(gray.scanLine(y));
        for (int x = 0; x < gray.width(); ++x) {
            const QRgb pixel = line[x];
            // Rec. 709 luminance, as a saturation of 0 keeps it.
            const int luma =
                int(0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel) + 0.5);
            line[x] = qRgba(luma, luma, luma, qAlpha(pixel));
        }
    }
    return gray;
}

} // namespace

AppTileView::AppTileView(ViewContext &context, const QString &bundleId, int iconSize,
                         QWidget *parent)
    : QWidget(parent), m_workspace(context.workspace), m_bundleId(bundleId), m_iconSize(iconSize),
      m_fadow(new WidgetTransition(this, motion::fadow)),
      m_hover(new WidgetTransition(this, motion::hover)), m_badge(new RemoveBadge(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    m_badge->move(iconRect().topLeft() - QPoint(badgeOverhang, badgeOverhang));
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_badge, &QAbstractButton::clicked, this,
            [this] { Q_EMIT removeRequested(m_bundleId); });
    m_hover->followHover();
    m_keyboard = new KeyboardFocusTransition(this, {m_badge}, motion::hover);
    // The badge is the context: a tile being destroyed hides, and its looks change, after it
    // is no longer a tile.
    const auto show = [badge = m_badge, hover = m_hover, keyboard = m_keyboard] {
        badge->setAppearance(std::max(hover->value(), keyboard->value()));
        // The hidden badge lets clicks through to the tile.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents,
                            !hover->target() && !keyboard->target());
    };
    for (EasedProgress *look :
         {static_cast<EasedProgress *>(m_hover), static_cast<EasedProgress *>(m_keyboard)}) {
        connect(look, &EasedProgress::valueChanged, m_badge, show);
        connect(look, &EasedProgress::targetChanged, m_badge, show);
    }
    lookUp();
}

QString AppTileView::displayName() const
{
    return m_name;
}

bool AppTileView::isInstalled() const
{
    return m_installed;
}

bool AppTileView::isFadowed() const
{
    return m_fadow->target();
}

void AppTileView::setFadowed(bool fadowed)
{
    m_fadow->change(fadowed);
}

qreal AppTileView::fadowAmount() const
{
    return m_fadow->value();
}

bool AppTileView::isHovered() const
{
    return m_hover->target();
}

bool AppTileView::isRemoveShown() const
{
    return m_hover->target() || m_keyboard->target();
}

void AppTileView::keyPressEvent(QKeyEvent *event)
{
    // Also what the focused badge passes on: a button has no use for these keys.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        Q_EMIT removeRequested(m_bundleId);
        return;
    }
    QWidget::keyPressEvent(event);
}

QAbstractButton *AppTileView::removeButton() const
{
    return m_badge;
}

QSize AppTileView::tileSize(int iconSize)
{
    const int width = std::max(iconSize + 2 * badgeOverhang, maximumNameWidth);
    return {width, badgeOverhang + iconSize + nameSpacing + QFontMetrics(nameFont()).height() +
                       paddingBottom};
}

QSize AppTileView::sizeHint() const
{
    return tileSize(m_iconSize);
}

QRect AppTileView::iconRect() const
{
    const int width = sizeHint().width();
    // The badge's overhang replaces the top padding, so the badge is never clipped.
    static_assert(badgeOverhang >= paddingTop);
    return {(width - m_iconSize) / 2, badgeOverhang, m_iconSize, m_iconSize};
}

QRect AppTileView::nameRect() const
{
    const int width = std::min(sizeHint().width(), maximumNameWidth);
    return {(sizeHint().width() - width) / 2, iconRect().bottom() + 1 + nameSpacing, width,
            QFontMetrics(nameFont()).height()};
}

void AppTileView::lookUp()
{
    const std::optional<QString> location = m_workspace.applicationLocation(m_bundleId);
    m_installed = location.has_value();
    m_iconSource.reset();
    if (!location) {
        m_name = m_bundleId;
    } else {
        const std::optional<ApplicationInfo> info = m_workspace.readApplication(*location);
        if (info && info->name && !info->name->isEmpty())
            m_name = *info->name;
        else
            m_name = QFileInfo(*location).completeBaseName();
        m_iconSource = m_workspace.iconName(*location);
    }
    if (m_name.isEmpty())
        m_name = m_bundleId;
    // Read again when next painted: the theme or the file may hold another picture now.
    m_colour = {};
    m_gray = {};
    m_badge->setToolTip(tr("Remove ") + m_name);
    setAccessibleName(m_name);
    m_badge->setAccessibleName(m_badge->toolTip());
    update();
}

QImage AppTileView::themedImage(qreal ratio) const
{
    // Loading the theme's icon (an SVG, often, which brings in the SVG engine and the
    // theme's index) waits for the first paint, after the window is on screen.
    const QIcon themed = applicationIcon(*m_iconSource);
    if (themed.isNull())
        return {};
    const QSize pixels = QSize(m_iconSize, m_iconSize) * ratio;
    QImage image = themed.pixmap(pixels)
                       .toImage()
                       .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage AppTileView::placeholderImage(qreal ratio) const
{
    const ColorScheme scheme = colorSchemeOf(this);
    QImage image(QSize(m_iconSize, m_iconSize) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, m_iconSize, m_iconSize);
    const QColor fill = scheme == ColorScheme::dark ? QColor::fromRgbF(0.122f, 0.122f, 0.122f)
                                                    : QColor::fromRgbF(0.886f, 0.867f, 0.831f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(square, 0.22 * m_iconSize, 0.22 * m_iconSize);
    const qreal inset = 0.18 * m_iconSize;
    paintGlyph(painter, Glyph::questionmarkAppDashed, square.adjusted(inset, inset, -inset, -inset),
               paletteColor(PaletteRole::inkMuted, scheme));
    return image;
}

const QImage &AppTileView::colourIcon(qreal ratio)
{
    // The placeholder's colours follow the scheme; a screen of another scale wants sharper
    // or smaller pixels.
    const ColorScheme scheme = colorSchemeOf(this);
    if (m_colour.isNull() || m_colour.devicePixelRatio() != ratio || m_colourScheme != scheme) {
        m_colour = m_iconSource ? themedImage(ratio) : QImage();
        if (m_colour.isNull())
            m_colour = placeholderImage(ratio);
        m_colourScheme = scheme;
        m_gray = {};
    }
    return m_colour;
}

const QImage &AppTileView::grayIcon()
{
    // Every frame of the fadow animation draws it: made once per picture.
    if (m_gray.isNull())
        m_gray = withoutColour(m_colour);
    return m_gray;
}

void AppTileView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal amount = m_fadow->value();
    const QImage &colour = colourIcon(devicePixelRatioF());
    QImage shown = colour;
    if (amount > 0) {
        // Saturation eases from 1 to 0 while the gray copy fades in over the coloured one.
        const QImage &gray = grayIcon();
        if (amount >= 1) {
            shown = gray;
        } else {
            shown = colour.copy();
            QPainter blend(&shown);
            blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            blend.setOpacity(amount);
            blend.drawImage(0, 0, gray);
        }
        shown.setDevicePixelRatio(colour.devicePixelRatio());
    }
    painter.setOpacity(1 - (1 - fadowedOpacity) * amount);
    painter.drawImage(QRectF(iconRect()), shown);
    painter.setOpacity(1);

    const ColorScheme scheme = colorSchemeOf(this);
    painter.setFont(nameFont());
    painter.setPen(paletteColor(PaletteRole::ink, scheme));
    const QRect text = nameRect();
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                     painter.fontMetrics().elidedText(m_name, Qt::ElideRight, text.width()));
}

void AppTileView::showEvent(QShowEvent *event)
{
    // The first showing follows the construction's lookup right away: tiles are built as they
    // come into view.
    if (m_lookUpOnShow) {
        m_lookUpOnShow = false;
        lookUp();
    }
    QWidget::showEvent(event);
}

void AppTileView::hideEvent(QHideEvent *event)
{
    m_lookUpOnShow = true;
    QWidget::hideEvent(event);
}
