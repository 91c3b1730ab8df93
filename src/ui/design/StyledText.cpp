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

StyledText::~StyledText() = default;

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
    if (color == m_color)
        return;
    m_color = std::move(color);
    // The kept text draws in the old colour; its measures hold.
    m_shaped.reset();
    update();
}

void StyledText::releaseGlyphs()
{
    m_shaped.reset();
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

QTextLayout &StyledText::shaped(std::optional<ColorScheme> drawnIn) const
{
    if (m_shaped && (!drawnIn || *drawnIn == m_shaped->scheme))
        return *m_shaped->text;
    // Measured first, most texts are drawn in the application's scheme.
    const ColorScheme scheme = drawnIn.value_or(applicationColorScheme());
    QString joined = text();
    // The layout breaks lines at line separators, not at newlines.
    joined.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(joined, font());
    layout->setCacheEnabled(true);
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
    layout->setFormats(formats);
    // Beginning a layout throws the glyphs away, so this one is never ended: each width only
    // clears its lines and lays them out again from the same glyphs.
    layout->beginLayout();
    m_shaped = Shaped{std::move(layout), scheme, std::nullopt, 0};
    return *m_shaped->text;
}

qreal StyledText::layOut(int width) const
{
    QTextLayout &layout = shaped(std::nullopt);
    const int key = widthKey(width);
    const bool wrapped = key >= 0;
    if (m_shaped->width != key) {
        layout.clearLayout();
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(wrapped ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (wrapped)
                line.setLineWidth(key);
            else
                line.setNumColumns(int(layout.text().size()));
            if (line.lineNumber() > 0)
                y += m_lineSpacing;
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_shaped->width = key;
        m_shaped->height = y;
    }
    return m_shaped->height;
}

qreal StyledText::naturalWidth() const
{
    if (!m_naturalWidth) {
        const qreal height = layOut(-1);
        m_heightsByWidth.insert(-1, int(std::ceil(height)));
        const QTextLayout &layout = *m_shaped->text;
        qreal widest = 0;
        for (int i = 0; i < layout.lineCount(); ++i)
            widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
        m_naturalWidth = widest;
    }
    return *m_naturalWidth;
}

int StyledText::heightWithin(int width) const
{
    const int key = widthKey(width);
    if (const auto known = m_heightsByWidth.constFind(key); known != m_heightsByWidth.constEnd())
        return *known;
    if (m_heightsByWidth.size() >= keptHeights)
        m_heightsByWidth.clear();
    const int height = int(std::ceil(layOut(key)));
    m_heightsByWidth.insert(key, height);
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
    const QTextLayout &layout = shaped(colorSchemeOf(this));
    layOut(width());
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const qreal left = m_centred ? (width() - line.naturalTextWidth()) / 2 : 0;
        line.draw(&painter, QPointF(left - line.x(), 0));
    }
}

void StyledText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        forgetLayouts();
    QWidget::changeEvent(event);
}

void StyledText::changed()
{
    forgetLayouts();
    updateGeometry();
    update();
}

void StyledText::forgetLayouts()
{
    m_shaped.reset();
    m_naturalWidth.reset();
    m_heightsByWidth.clear();
}
