// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/WebsiteChipView.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/Glyph.h"
#include "ui/design/KeyboardFocusTransition.h"
#include "ui/design/Palette.h"
#include "ui/design/SchemeColor.h"
#include "ui/design/WidgetTransition.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Draws one website chip and turns a click on its cross, Delete or Backspace into removeRequested
// with the host; the chip itself changes no list. Hover and keyboard focus each drive an animated
// value, and together these set the cross's opacity and whether it takes the mouse, while a third
// value blends the globe's colour. The pixel constants are shared by the size hints, hostRect,
// resizeEvent and the painting. Text, globe and cross keep clear of each other only while all of
// these add up the same parts.
constexpr int paddingX = 10;
constexpr int paddingY = 7;
constexpr int spacing = 8;
constexpr int globeSize = 11;
constexpr int removeSide = 16;

QFont hostFont()
{
    return DesignFonts::proportional(12, QFont::Medium);
}

// Blends each channel in a straight line: 0.2 towards 0.6 at an amount of 0.25 gives 0.3. The
// alpha of both colours is dropped, so the result is opaque.
QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

} // namespace

// The chip's cross: plain, its whole square clickable, drawn at the chip's hover opacity.
class ChipRemoveButton : public QAbstractButton {
public:
    explicit ChipRemoveButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(removeSide, removeSide);
        setCursor(Qt::PointingHandCursor);
        // Reached from the keyboard after its chip; a click removes at once and needs no focus.
        setFocusPolicy(Qt::TabFocus);
        setProperty("focusRingRadius", 4);
    }
    qreal opacity = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An unseen cross paints nothing but is still a visible widget to Qt. Hiding it instead
        // would take it out of the tab order, and the keyboard could no longer reach it.
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity);
        // 4 + 8 + 4 fills the 16 of removeSide, which keeps the glyph centred; change them
        // together.
        paintGlyph(painter, Glyph::xmark, QRectF(4, 4, 8, 8),
                   paletteColor(PaletteRole::inkMuted, colorSchemeOf(this)));
    }
};

WebsiteChipView::WebsiteChipView(const QString &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_fadow(new WidgetTransition(this, motion::fadow)),
      m_hover(new WidgetTransition(this, motion::hover)), m_remove(new ChipRemoveButton(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_remove->setToolTip(tr("Remove ") + host);
    m_remove->setAccessibleName(m_remove->toolTip());
    setAccessibleName(host);
    // The lambda below runs only when a look changes, so the starting state, unseen and open to
    // clicks for the chip, is set by hand.
    m_remove->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_host); });
    m_hover->followHover();
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", 7);
    // Needs m_remove to exist already. Until this line m_keyboard holds no valid pointer, so
    // nothing earlier may call isRemoveShown.
    m_keyboard = new KeyboardFocusTransition(this, {m_remove}, motion::hover);
    // The cross is the context: a chip being destroyed hides, and its looks change, after it
    // is no longer a chip.
    const auto show = [cross = m_remove, hover = m_hover, keyboard = m_keyboard] {
        // The stronger of the two wins, so a pointer that leaves does not dim a cross the keyboard
        // still holds: 0.3 and 1 give 1.
        cross->opacity = std::max(hover->value(), keyboard->value());
        cross->update();
        // The hidden cross lets clicks through to the chip.
        cross->setAttribute(Qt::WA_TransparentForMouseEvents,
                            !hover->target() && !keyboard->target());
    };
    for (EasedProgress *look :
         {static_cast<EasedProgress *>(m_hover), static_cast<EasedProgress *>(m_keyboard)}) {
        connect(look, &EasedProgress::valueChanged, m_remove, show);
        // Opacity follows the values and mouse transparency the targets, so both signals are
        // needed.
        connect(look, &EasedProgress::targetChanged, m_remove, show);
    }
}

// Asks for the targets, not the animated values, so the answer flips as a fade begins. It is the
// same test that opens the cross to clicks.
bool WebsiteChipView::isRemoveShown() const
{
    return m_hover->target() || m_keyboard->target();
}

void WebsiteChipView::keyPressEvent(QKeyEvent *event)
{
    // Also what the focused cross passes on: a button has no use for these keys.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // Returning right after the signal matters: a receiver may drop this chip in response, and
        // the key is used up, so it must not go on to the parent.
        Q_EMIT removeRequested(m_host);
        return;
    }
    QWidget::keyPressEvent(event);
}

// The tallest of text, globe and cross sets the height: with a text line of 16 or less it is 7 +
// 16 + 7 = 30. The section's grid takes its cell height from here.
QSize WebsiteChipView::chipSize()
{
    const int height = std::max({QFontMetrics(hostFont()).height(), globeSize, removeSide});
    return {150, paddingY + height + paddingY};
}

// The fixed parts come to 10 + 11 + 8 + 8 + 16 + 10 = 63, so a host 90 wide asks for 153, the
// width at which hostRect is exactly 90.
QSize WebsiteChipView::sizeHint() const
{
    const int text = QFontMetrics(hostFont()).horizontalAdvance(m_host);
    return {paddingX + globeSize + spacing + text + spacing + removeSide + paddingX,
            chipSize().height()};
}

// The same sum without the text: at 63 wide hostRect is empty.
QSize WebsiteChipView::minimumSizeHint() const
{
    return {paddingX + globeSize + spacing + spacing + removeSide + paddingX, chipSize().height()};
}

bool WebsiteChipView::isFadowed() const
{
    return m_fadow->target();
}

void WebsiteChipView::setFadowed(bool fadowed)
{
    m_fadow->change(fadowed);
}

// Accent at 0, muted ink at 1, and a blend of the two while the change runs.
QColor WebsiteChipView::globeColor() const
{
    const ColorScheme scheme = colorSchemeOf(this);
    return mix(paletteColor(PaletteRole::accent, scheme),
               paletteColor(PaletteRole::inkMuted, scheme), m_fadow->value());
}

bool WebsiteChipView::isHovered() const
{
    return m_hover->target();
}

QAbstractButton *WebsiteChipView::removeButton() const
{
    return m_remove;
}

// What is left between globe and cross: a chip 150 wide gives 29 to 116, so 87. Below 63 the width
// is held at 0 rather than going negative.
QRect WebsiteChipView::hostRect() const
{
    const int left = paddingX + globeSize + spacing;
    const int right = width() - paddingX - removeSide - spacing;
    return {left, 0, std::max(0, right - left), height()};
}

QString WebsiteChipView::shownHost() const
{
    return QFontMetrics(hostFont()).elidedText(m_host, Qt::ElideMiddle, hostRect().width());
}

// No layout manages the cross, so it is put back at the right edge on each resize; in a height of
// 30 its top is at 7.
void WebsiteChipView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_remove->move(width() - paddingX - removeSide, (height() - removeSide) / 2);
}

void WebsiteChipView::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = colorSchemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = 0.5;
    painter.setBrush(SchemeColor::tint(0.07, 0.05).resolve(scheme));
    painter.setPen(QPen(SchemeColor::hairline().resolve(scheme), line));
    // Moved in by half the line width, so that the stroke stays inside the widget instead of being
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 7,
                            7);

    // Dividing by 2.0 keeps the half pixel: 11 in a height of 30 starts at 9.5.
    paintGlyph(painter, Glyph::globe,
               QRectF(paddingX, (height() - globeSize) / 2.0, globeSize, globeSize), globeColor());
    painter.setFont(hostFont());
    painter.setPen(paletteColor(PaletteRole::ink, scheme));
    painter.drawText(hostRect(), Qt::AlignLeft | Qt::AlignVCenter, shownHost());
}
