// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/StyledText.h"

#include "ui/design/ColorSchemeEnvironment.h"

#include <cmath>
#include <QPainter>
#include <QTextLayout>

namespace {

// A readable measure for wrapping text when the layout does not dictate a width.
constexpr int preferredCharactersPerLine = 64;

} // namespace

StyledText::StyledText(const QString &text, const QFont &font, SchemeColor color, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(std::move(color))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StyledText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    changed();
}

void StyledText::setColor(SchemeColor color)
{
    m_color = std::move(color);
    update();
}

void StyledText::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    changed();
}

void StyledText::setWrapping(bool wraps)
{
    m_wraps = wraps;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(m_wraps);
    setSizePolicy(policy);
    changed();
}

QColor StyledText::resolvedColor() const
{
    return m_color.resolve(colorSchemeOf(this));
}

int StyledText::firstBaseline() const
{
    return fontMetrics().ascent();
}

StyledText::Layout StyledText::layOut(qreal width) const
{
    const bool wrapped = m_wraps && width >= 0;
    QTextOption option;
    option.setWrapMode(wrapped ? QTextOption::WordWrap : QTextOption::NoWrap);
    Layout result;
    bool first = true;
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            if (wrapped)
                line.setLineWidth(width);
            else
                line.setNumColumns(int(paragraph.size()));
            if (!first)
                result.height += m_lineSpacing;
            first = false;
            line.setPosition(QPointF(0, result.height));
            result.height += line.height();
        }
        layout->endLayout();
        result.paragraphs.push_back(std::move(layout));
    }
    return result;
}

qreal StyledText::naturalWidth() const
{
    const Layout layout = layOut(-1);
    qreal widest = 0;
    for (const auto &paragraph : layout.paragraphs) {
        for (int i = 0; i < paragraph->lineCount(); ++i)
            widest = std::max(widest, paragraph->lineAt(i).naturalTextWidth());
    }
    return widest;
}

int StyledText::heightForWidth(int width) const
{
    return int(std::ceil(layOut(width).height));
}

QSize StyledText::sizeHint() const
{
    int width = int(std::ceil(naturalWidth()));
    if (m_wraps)
        width = std::min(width, fontMetrics().averageCharWidth() * preferredCharactersPerLine);
    return {width, heightForWidth(m_wraps ? width : -1)};
}

QSize StyledText::minimumSizeHint() const
{
    if (!m_wraps)
        return sizeHint();
    // Wrapping text narrows down to a few words a line.
    const int width = std::min(sizeHint().width(), fontMetrics().averageCharWidth() * 16);
    return {width, heightForWidth(width)};
}

void StyledText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(resolvedColor());
    const Layout layout = layOut(m_wraps ? width() : -1);
    for (const auto &paragraph : layout.paragraphs)
        paragraph->draw(&painter, QPointF(0, 0));
}

void StyledText::changed()
{
    updateGeometry();
    update();
}
