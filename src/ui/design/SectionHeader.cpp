#include "ui/design/SectionHeader.h"

#include "ui/design/DesignFonts.h"
#include "ui/design/MicroLabel.h"

#include <QCoreApplication>

namespace {

constexpr int captionToTitle = 4;
constexpr int titleToCount = 10;

} // namespace

SectionHeader::SectionHeader(const QString &microText, const QString &titleText,
                             std::optional<int> count, bool sites, QWidget *parent)
    : QWidget(parent), micro(new MicroLabel(microText, std::nullopt, this)),
      title(new StyledText(titleText, DesignFonts::proportional(16, QFont::DemiBold, -0.24),
                           PaletteRole::ink, this)),
      countCaption(new MicroLabel(QString(), std::nullopt, this)), countsSites(sites)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCount(count);
}

void SectionHeader::setCount(std::optional<int> count)
{
    m_count = count;
    if (count) {
        // One key for every number: singular forms belong to the string table.
        const char *key = countsSites ? QT_TRANSLATE_N_NOOP("SectionHeader", "%n sites")
                                      : QT_TRANSLATE_N_NOOP("SectionHeader", "%n apps");
        countCaption->setText(QCoreApplication::translate("SectionHeader", key, nullptr, *count));
    }
    countCaption->setVisible(count.has_value());
    placeChildren();
    updateGeometry();
}

QPoint SectionHeader::countPosition() const
{
    const int rowTop = micro->sizeHint().height() + captionToTitle;
    return {title->sizeHint().width() + titleToCount,
            rowTop + title->firstBaseline() - countCaption->firstBaseline()};
}

QSize SectionHeader::sizeHint() const
{
    const QSize microSize = micro->sizeHint();
    const QSize titleSize = title->sizeHint();
    int width = std::max(microSize.width(), titleSize.width());
    int height = microSize.height() + captionToTitle + titleSize.height();
    if (m_count) {
        const QPoint at = countPosition();
        const QSize countSize = countCaption->sizeHint();
        width = std::max(width, at.x() + countSize.width());
        height = std::max(height, at.y() + countSize.height());
    }
    return {width, height};
}

void SectionHeader::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

void SectionHeader::placeChildren()
{
    micro->setGeometry(QRect(QPoint(0, 0), micro->sizeHint()));
    title->setGeometry(
        QRect(QPoint(0, micro->sizeHint().height() + captionToTitle), title->sizeHint()));
    if (m_count)
        countCaption->setGeometry(QRect(countPosition(), countCaption->sizeHint()));
}
