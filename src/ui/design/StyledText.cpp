// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/StyledText.h"

#include "ui/design/ColorSchemeEnvironment.h"

#include <cmath>
#include <QAccessible>
#include <QPainter>
#include <QTextLayout>

namespace {

// A readable measure for wrapping text that has no maximum width of its own.
constexpr int preferredCharactersPerLine = 64;
// How narrow wrapping text may become: a few words a line.
constexpr int fewestCharactersPerLine = 16;
// A window being resized asks for one width after another; the few a layout settles on are
// kept.
constexpr qsizetype keptHeights = 16;

} // namespace

StyledText::StyledText(QList<Run> runs, const QFont &font, SchemeColor color, QWidget *parent)
    : QWidget(parent), m_runs(std::move(runs)), m_color(std::move(color))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

StyledText::StyledText(const QString &text, const QFont &font, SchemeColor color, QWidget *parent)
    : StyledText(QList<Run>{Run{text}}, font, std::move(color), parent)
{}

QString StyledText::text() const
{
    QString joined;
    for (const Run &run : m_runs)
        joined += run.text;
    return joined;
}

void StyledText::setText(const QString &text)
{
    if (m_runs.size() == 1 && m_runs.front().text == text && !m_runs.front().color &&
        !m_runs.front().weight)
        return;
    m_runs = {Run{text}};
    changed();
    // A text that changes while it is shown (the status, a failure) is news: a screen reader
    // hears of it only through this event, since nothing about it takes the focus.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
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

void StyledText::setCentredLines(bool centred)
{
    m_centred = centred;
    update();
}

QColor StyledText::resolvedColor() const
{
    return m_color.resolve(colorSchemeOf(this));
}

int StyledText::firstBaseline() const
{
    return fontMetrics().ascent();
}

StyledText::Layout StyledText::layOut(qreal width, ColorScheme scheme) const
{
    QString joined = text();
    // The layout breaks lines at line separators, not at newlines.
    joined.replace(QLatin1Char('\n'), QChar::LineSeparator);
    Layout result{std::make_unique<QTextLayout>(joined, font())};
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const Run &run : m_runs) {
        QTextCharFormat format;
        format.setForeground(run.color.value_or(m_color).resolve(scheme));
        if (run.weight)
            format.setFontWeight(*run.weight);
        formats.append({start, int(run.text.size()), format});
        start += int(run.text.size());
    }
    result.text->setFormats(formats);
    const bool wrapped = m_wraps && width >= 0;
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(wrapped ? QTextOption::WordWrap : QTextOption::ManualWrap);
    result.text->setTextOption(option);
    result.text->beginLayout();
    bool first = true;
    for (QTextLine line = result.text->createLine(); line.isValid();
         line = result.text->createLine()) {
        if (wrapped)
            line.setLineWidth(width);
        else
            line.setNumColumns(int(joined.size()));
        if (!first)
            result.height += m_lineSpacing;
        first = false;
        line.setPosition(QPointF(0, result.height));
        result.height += line.height();
    }
    result.text->endLayout();
    return result;
}

const StyledText::Extent &StyledText::unbounded() const
{
    if (!m_unbounded) {
        const Layout layout = layOut(-1, ColorScheme::light);
        Extent extent;
        for (int i = 0; i < layout.text->lineCount(); ++i)
            extent.naturalWidth =
                std::max(extent.naturalWidth, layout.text->lineAt(i).naturalTextWidth());
        extent.height = int(std::ceil(layout.height));
        m_unbounded = extent;
    }
    return *m_unbounded;
}

int StyledText::heightWithin(int width) const
{
    // Without wrapping every width gives the one unbounded layout.
    if (!m_wraps || width < 0)
        return unbounded().height;
    if (const auto known = m_heightsByWidth.constFind(width); known != m_heightsByWidth.constEnd())
        return *known;
    if (m_heightsByWidth.size() >= keptHeights)
        m_heightsByWidth.clear();
    const int height = int(std::ceil(layOut(width, ColorScheme::light).height));
    m_heightsByWidth.insert(width, height);
    return height;
}

int StyledText::measure() const
{
    if (maximumWidth() < QWIDGETSIZE_MAX)
        return maximumWidth();
    return fontMetrics().averageCharWidth() * preferredCharactersPerLine;
}

int StyledText::heightForWidth(int width) const
{
    // Layouts may offer the width of the whole cell, wider than this text may be.
    return heightWithin(std::min(width, maximumWidth()));
}

QSize StyledText::sizeHint() const
{
    const int natural = int(std::ceil(naturalWidth()));
    if (!m_wraps)
        return {natural, heightWithin(-1)};
    const int width = std::min(natural, measure());
    return {width, heightForWidth(width)};
}

QSize StyledText::minimumSizeHint() const
{
    if (!m_wraps)
        return sizeHint();
    const int width =
        std::min(sizeHint().width(), fontMetrics().averageCharWidth() * fewestCharactersPerLine);
    return {width, heightForWidth(width)};
}

void StyledText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Layout layout = layOut(m_wraps ? width() : -1, colorSchemeOf(this));
    for (int i = 0; i < layout.text->lineCount(); ++i) {
        QTextLine line = layout.text->lineAt(i);
        const qreal left = m_centred ? (width() - line.naturalTextWidth()) / 2 : 0;
        line.draw(&painter, QPointF(left - line.x(), 0));
    }
}

void StyledText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        forgetSizes();
    QWidget::changeEvent(event);
}

void StyledText::changed()
{
    forgetSizes();
    updateGeometry();
    update();
}

void StyledText::forgetSizes()
{
    m_unbounded.reset();
    m_heightsByWidth.clear();
}
