#pragma once

#include <optional>
#include <QWidget>

class MicroLabel;
class StyledText;

// A caption over a section's title, with the number of items in the section right after the
// title on its baseline when there is one.
class SectionHeader : public QWidget {
    Q_OBJECT

public:
    // countsSites: the count is of websites rather than of apps.
    SectionHeader(const QString &micro, const QString &title, std::optional<int> count,
                  bool countsSites, QWidget *parent = nullptr);

    // None hides the count; 0 shows it.
    void setCount(std::optional<int> count);
    std::optional<int> count() const { return m_count; }

    const MicroLabel *microLabel() const { return micro; }
    const StyledText *titleText() const { return title; }
    // The count's caption; hidden while there is no count.
    const MicroLabel *countLabel() const { return countCaption; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeChildren();
    QPoint countPosition() const;

    MicroLabel *micro;
    StyledText *title;
    MicroLabel *countCaption;
    std::optional<int> m_count;
    bool countsSites;
};
