// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/onboarding/DashedPlaceholder.h"

#include "ui/design/ColorSchemeEnvironment.h"
#include "ui/design/DesignFonts.h"
#include "ui/design/StyledText.h"

#include <QPainter>
#include <QVBoxLayout>

// Shows a wrapped, centred note and paints a dashed rounded outline around it. The layout keeps
// the note 20 from the sides and 30 from top and bottom, clear of the outline, which is drawn
// along the widget's edge.
DashedPlaceholder::DashedPlaceholder(const QString &note, QWidget *parent)
    : QWidget(parent), m_text(new StyledText(note, DesignFonts::proportional(12, QFont::Normal),
                                             PaletteRole::inkMuted, this))
{
    m_text->setWrapping(true);
    m_text->setCentredLines(true);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(20, 30, 20, 30);
    box->addWidget(m_text);
}

void DashedPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr qreal line = 0.5;
    constexpr qreal radius = 8;
    // At a width of 0.5 the pattern below comes to 8 and 6, so a changed line width leaves the
    // dashes as long as before.
    QPen pen(SchemeColor::hairline().resolve(colorSchemeOf(this)), line);
    // Dashes are given in line widths: 4 on and 3 off, in points.
    pen.setDashPattern({4 / line, 3 / line});
    painter.setPen(pen);
    // The outline's path lies 0.25 inside the edge with a radius of 7.75, so the outer side of the
    // stroke has the full radius of 8.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2),
                            radius - line / 2, radius - line / 2);
}
