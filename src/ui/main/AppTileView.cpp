#include "ui/main/AppTileView.h"

#include "platform/Workspace.h"
#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/EasedProgress.h"
#include "ui/design/Palette.h"
#include "ui/main/ApplicationIcon.h"
#include "ui/main/Glyph.h"
#include "ui/main/RemoveBadge.h"
#include "ui/ViewContext.h"

#include <QFileInfo>
#include <QIcon>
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
    : QWidget(parent), workspace(context.workspace), m_bundleId(bundleId), m_iconSize(iconSize),
      fadow(new EasedProgress(fadowDurationMs, QEasingCurve::InOutQuad, this)),
      hover(new EasedProgress(120, QEasingCurve::OutQuad, this)), badge(new RemoveBadge(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    badge->move(iconRect().topLeft() - QPoint(badgeOverhang, badgeOverhang));
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(badge, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_bundleId); });
    connect(fadow, &EasedProgress::valueChanged, this, [this] { update(); });
    connect(hover, &EasedProgress::valueChanged, badge, &RemoveBadge::setAppearance);
    lookUp();
}

QString AppTileView::displayName() const
{
    return name;
}

bool AppTileView::isInstalled() const
{
    return installed;
}

bool AppTileView::isFadowed() const
{
    return fadow->target();
}

void AppTileView::setFadowed(bool fadowed)
{
    if (fadowed == fadow->target())
        return;
    if (isVisible())
        fadow->setTarget(fadowed);
    else
        fadow->jumpTo(fadowed);
    update();
}

qreal AppTileView::fadowAmount() const
{
    return fadow->value();
}

bool AppTileView::isHovered() const
{
    return hover->target();
}

QAbstractButton *AppTileView::removeButton() const
{
    return badge;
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
    const std::optional<QString> location = workspace.applicationLocation(m_bundleId);
    icon = {};
    installed = location.has_value();
    if (!location) {
        name = m_bundleId;
    } else {
        const std::optional<ApplicationInfo> info = workspace.readApplication(*location);
        if (info && info->name && !info->name->isEmpty())
            name = *info->name;
        else
            name = QFileInfo(*location).completeBaseName();
        const QIcon themed = applicationIcon(workspace.iconName(*location));
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = QSize(m_iconSize, m_iconSize) * ratio;
        if (!themed.isNull()) {
            icon = themed.pixmap(pixels)
                       .toImage()
                       .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            icon.setDevicePixelRatio(ratio);
        }
    }
    if (name.isEmpty())
        name = m_bundleId;
    badge->setToolTip(tr("Remove ") + name);
    update();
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

QImage AppTileView::iconImage(qreal ratio) const
{
    return icon.isNull() ? placeholderImage(ratio) : icon;
}

void AppTileView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal amount = fadow->value();
    const QImage colour = iconImage(devicePixelRatioF());
    QImage shown = colour;
    if (amount > 0) {
        // Saturation eases from 1 to 0 while the gray copy fades in over the coloured one.
        const QImage gray = withoutColour(colour);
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
                     painter.fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
}

void AppTileView::enterEvent(QEnterEvent *event)
{
    hover->setTarget(true);
    hoverChanged();
    QWidget::enterEvent(event);
}

void AppTileView::leaveEvent(QEvent *event)
{
    hover->setTarget(false);
    hoverChanged();
    QWidget::leaveEvent(event);
}

void AppTileView::hoverChanged()
{
    // The hidden badge lets clicks through to the tile.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents, !hover->target());
}

void AppTileView::showEvent(QShowEvent *event)
{
    lookUp();
    QWidget::showEvent(event);
}

void AppTileView::hideEvent(QHideEvent *event)
{
    hover->jumpTo(false);
    badge->setAppearance(0);
    hoverChanged();
    QWidget::hideEvent(event);
}
