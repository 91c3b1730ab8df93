// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/onboarding/MixedText.h"

#include "ui/design/ColorSchemeEnvironment.h"

#include <cmath>
#include <QPainter>
#include <QTextLayout>

// Shows centred text made of runs, with layOut as the one place where lines are broken. The size
// hints and heightForWidth use it to measure, and paintEvent runs it again to draw, so both must
// pass the same kind of width or the drawn lines would not fit the measured height. Changes of
// text, spacing or wrapping call updateGeometry so that the parent layout asks again.
MixedText::MixedText(QList<Run> runs, const QFont &font, SchemeColor color, QWidget *parent)
    : QWidget(parent), m_runs(std::move(runs)), m_color(std::move(color))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

MixedText::MixedText(const QString &text, const QFont &font, SchemeColor color, QWidget *parent)
    : MixedText(QList<Run>{Run{text, std::nullopt, std::nullopt}}, font, std::move(color), parent)
{}

QString MixedText::text() const
{
    QString joined;
    for (const Run &run : m_runs)
        joined += run.text;
    return joined;
}

// Puts one plain run in place of all the others. A lone run that already has this text is left as
// it is, with any colour and weight of its own.
void MixedText::setText(const QString &text)
{
    if (m_runs.size() == 1 && m_runs.front().text == text)
        return;
    m_runs = {Run{text, std::nullopt, std::nullopt}};
    updateGeometry();
    update();
}

void MixedText::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    updateGeometry();
    update();
}

// The policy's flag and hasHeightForWidth should tell layouts the same, so both follow m_wraps.
void MixedText::setWrapping(bool wraps)
{
    m_wraps = wraps;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
}

std::unique_ptr<QTextLayout> MixedText::layOut(qreal width, ColorScheme scheme, qreal *height) const
{
    QString joined = text();
    // The layout breaks lines at line separators, not at newlines.
    joined.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(joined, font());
    QList<QTextLayout::FormatRange> formats;
    // Runs of 3 and 5 characters get ranges starting at 0 and 3. The newlines above are replaced
    // one for one, so lengths taken from the runs still fit the joined text.
    int start = 0;
    for (const Run &run : m_runs) {
        QTextCharFormat format;
        format.setForeground(run.color.value_or(m_color).resolve(scheme));
        if (run.weight)
            format.setFontWeight(*run.weight);
        formats.append({start, int(run.text.size()), format});
        start += int(run.text.size());
    }
    layout->setFormats(formats);
    QTextOption option(Qt::AlignLeft);
    // Without wrapping, or with a negative width, lines end only at the separators.
    option.setWrapMode(m_wraps && width >= 0 ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    bool first = true;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        if (m_wraps && width >= 0)
            line.setLineWidth(width);
        else
            line.setNumColumns(int(joined.size()));
        // Spacing goes between lines, not before the first: three lines of 20 with a spacing of -2
        // take 56.
        if (!first)
            y += m_lineSpacing;
        first = false;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    *height = y;
    return layout;
}

// Colours do not affect measuring, so the light scheme serves for any.
qreal MixedText::naturalWidth() const
{
    qreal height = 0;
    const auto layout = layOut(-1, ColorScheme::light, &height);
    qreal widest = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
    return widest;
}

QSize MixedText::sizeHint() const
{
    // Rounded up, as losing a fraction could make the last word wrap.
    const int natural = int(std::ceil(naturalWidth()));
    // Wrapped text asks for no more than its widest allowed line, and the height it then
    // needs, so layouts that do not ask for a height per width still show every line.
    if (m_wraps && natural > maximumWidth())
        return QSize(maximumWidth(), heightForWidth(maximumWidth()));
    qreal height = 0;
    layOut(-1, ColorScheme::light, &height);
    return QSize(natural, int(std::ceil(height)));
}

// Wrapped text may shrink to any width, so only the height is held: the one for the present width,
// or for the hinted width before there is one.
QSize MixedText::minimumSizeHint() const
{
    if (!m_wraps)
        return sizeHint();
    return QSize(0, heightForWidth(width() > 0 ? width() : sizeHint().width()));
}

int MixedText::heightForWidth(int width) const
{
    // Layouts may offer the width of the whole cell, wider than this text may be.
    qreal height = 0;
    layOut(std::min(width, maximumWidth()), ColorScheme::light, &height);
    return int(std::ceil(height));
}

void MixedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    qreal height = 0;
    // Unwrapped text is laid out unbounded, as in sizeHint, so a narrow widget does not add line
    // breaks.
    const auto layout = layOut(m_wraps ? width() : -1, colorSchemeOf(this), &height);
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        // Each line is centred on its own.
        const qreal left = (width() - line.naturalTextWidth()) / 2;
        // Drawing adds the line's own position, so its x is taken off and its y kept. A line of
        // 120 in a width of 200 starts at 40.
        line.draw(&painter, QPointF(left - line.x(), 0));
    }
}
