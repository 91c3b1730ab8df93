// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/Wordmark.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/Palette.h"

#include <cmath>
#include <QPainter>

namespace {

// Draws the name and its full stop as two texts on one baseline, since each has its own colour.
// Measuring and painting must use the same font, or the stop would drift from the name and the
// size hint would no longer fit.
constexpr int fontSize = 76;

QFont wordmarkFont()
{
    // The last argument grows with the font size: 76 × -0.045 = -3.42.
    return DesignFonts::proportional(fontSize, QFont::Bold, fontSize * -0.045);
}

QString name()
{
    return QStringLiteral("hushtone");
}

} // namespace

Wordmark::Wordmark(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("hushtone."));
}

qreal Wordmark::nameAdvance() const
{
    if (!m_nameAdvance)
        m_nameAdvance = QFontMetricsF(wordmarkFont()).horizontalAdvance(name());
    return *m_nameAdvance;
}

// Measured with the stop included and rounded up, so that a fraction of a pixel is not cut off:
// 300.2 becomes 301.
QSize Wordmark::sizeHint() const
{
    const QFontMetricsF metrics(wordmarkFont());
    if (!m_markAdvance)
        m_markAdvance = metrics.horizontalAdvance(name() + QLatin1Char('.'));
    return {int(std::ceil(*m_markAdvance)), int(std::ceil(metrics.height()))};
}

void Wordmark::paintEvent(QPaintEvent *)
{
    const ColorScheme scheme = colorSchemeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = wordmarkFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // drawText places text by its baseline, so the ascent puts the top of the line at 0.
    const qreal baseline = metrics.ascent();
    painter.setPen(paletteColor(PaletteRole::ink, scheme));
    painter.drawText(QPointF(0, baseline), name());
    painter.setPen(paletteColor(PaletteRole::accent, scheme));
    painter.drawText(QPointF(nameAdvance(), baseline), QStringLiteral("."));
}
