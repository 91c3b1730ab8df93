// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/design/SectionHeader.h"

#include "ui/design/DesignFonts.h"
#include "ui/design/MicroLabel.h"

#include <QAccessible>
#include <QCoreApplication>

namespace {

// Places a caption, a title below it and an optional count by hand, without a layout object. A new
// title or count places the children again and then tells the parent's layout that the size hint
// may have changed. sizeHint and placeChildren both take the count's place from countPosition, so
// the size asked for agrees with where the count goes.
constexpr int captionToTitle = 4;
constexpr int titleToCount = 10;

} // namespace

SectionHeader::SectionHeader(const QString &micro, const QString &title, std::optional<int> count,
                             bool countsSites, QWidget *parent)
    : QWidget(parent), m_micro(new MicroLabel(micro, std::nullopt, this)),
      m_title(new StyledText(title, DesignFonts::proportional(16, QFont::DemiBold, -0.24),
                             PaletteRole::ink, this)),
      m_countCaption(new MicroLabel(QString(), std::nullopt, this)), m_countsSites(countsSites)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Not setCount: m_count starts out empty, so setCount would return early for a header without
    // a count and leave the empty caption unhidden.
    showCount(count);
}

void SectionHeader::setTitle(const QString &title)
{
    if (m_title->text() == title)
        return;
    m_title->setText(title);
    // The count follows the title, and the header is named by its texts.
    placeChildren();
    updateGeometry();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void SectionHeader::setCount(std::optional<int> count)
{
    // Two empty counts are equal, but none and 0 differ, so going from one to the other shows or
    // hides the caption.
    if (count == m_count)
        return;
    showCount(count);
    updateGeometry();
}

void SectionHeader::showCount(std::optional<int> count)
{
    m_count = count;
    if (count) {
        // One key for every number: singular forms belong to the string table.
        const char *key = m_countsSites ? QT_TRANSLATE_N_NOOP("SectionHeader", "%n sites")
                                        : QT_TRANSLATE_N_NOOP("SectionHeader", "%n apps");
        // translate puts the number in place of %n: without a translation, a count of 3 over apps
        // reads "3 apps".
        m_countCaption->setText(QCoreApplication::translate("SectionHeader", key, nullptr, *count));
    }
    m_countCaption->setVisible(count.has_value());
    // Comes last, because placing reads m_count and the size hint of the caption's new text.
    placeChildren();
}

// Puts the two baselines level by taking the title's top plus its first baseline, less the
// caption's own. If the micro label is 12 high and the baselines are 15 and 9, y is 12 + 4 + 15 -
// 9 = 22.
QPoint SectionHeader::countPosition() const
{
    const int rowTop = m_micro->sizeHint().height() + captionToTitle;
    return {m_title->sizeHint().width() + titleToCount,
            rowTop + m_title->firstBaseline() - m_countCaption->firstBaseline()};
}

QSize SectionHeader::sizeHint() const
{
    const QSize microSize = m_micro->sizeHint();
    const QSize titleSize = m_title->sizeHint();
    int width = std::max(microSize.width(), titleSize.width());
    int height = microSize.height() + captionToTitle + titleSize.height();
    // The count can make the header wider than both texts, and taller if it reaches below the
    // title.
    if (m_count) {
        const QPoint at = countPosition();
        const QSize countSize = m_countCaption->sizeHint();
        width = std::max(width, at.x() + countSize.width());
        height = std::max(height, at.y() + countSize.height());
    }
    return {width, height};
}

void SectionHeader::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

// The children get the sizes they ask for whatever the header's width, so a header that is too
// narrow cuts them off instead of squeezing them. Without a count its hidden caption keeps its old
// place.
void SectionHeader::placeChildren()
{
    m_micro->setGeometry(QRect(QPoint(0, 0), m_micro->sizeHint()));
    m_title->setGeometry(
        QRect(QPoint(0, m_micro->sizeHint().height() + captionToTitle), m_title->sizeHint()));
    if (m_count)
        m_countCaption->setGeometry(QRect(countPosition(), m_countCaption->sizeHint()));
}
