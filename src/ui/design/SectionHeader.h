// SPDX-License-Identifier: GPL-3.0-or-later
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

    void setTitle(const QString &title);
    // None hides the count; 0 shows it.
    void setCount(std::optional<int> count);
    std::optional<int> count() const { return m_count; }

    const MicroLabel *microLabel() const { return m_micro; }
    const StyledText *titleText() const { return m_title; }
    // The count's caption; hidden while there is no count.
    const MicroLabel *countLabel() const { return m_countCaption; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCount(std::optional<int> count);
    void placeChildren();
    QPoint countPosition() const;

    MicroLabel *m_micro;
    StyledText *m_title;
    MicroLabel *m_countCaption;
    std::optional<int> m_count;
    bool m_countsSites;
};
