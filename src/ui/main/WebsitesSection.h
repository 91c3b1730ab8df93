// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class AppSettings;
class BrowserAccessChip;
class FadowButton;
class LazyGridScrollArea;
class QLineEdit;
class SectionHeader;
class WebsiteChipView;
struct ViewContext;

// The listed websites: a header with their count, a field to add one, the chips of the
// listed hosts (growing to three rows, then scrolling), a chip per installed browser and
// a note on what is read from the browsers.
class WebsitesSection : public QWidget {
    Q_OBJECT

public:
    explicit WebsitesSection(ViewContext &context, QWidget *parent = nullptr);

    static constexpr int maximumChipAreaHeight = 116;
    static constexpr int minimumChipWidth = 150;

    const SectionHeader *header() const { return m_header; }
    QLineEdit *entryField() const { return m_field; }
    FadowButton *addButton() const { return m_add; }
    LazyGridScrollArea *chipArea() const { return m_area; }
    WebsiteChipView *chip(const QString &host) const;
    QList<BrowserAccessChip *> browserChips() const { return m_browserChips; }
    // The last measured height of the chip grid.
    int websiteGridHeight() const { return m_gridHeight; }

    // Adds what the field holds when it is a website, and empties the field.
    void addEntry();

private:
    void follow();
    void remove(const QString &host);
    void entryChanged();
    WebsiteChipView *makeChip(const QString &host, QWidget *parent);

    AppSettings &m_settings;
    SectionHeader *m_header;
    QLineEdit *m_field;
    FadowButton *m_add;
    LazyGridScrollArea *m_area;
    QList<BrowserAccessChip *> m_browserChips;
    int m_gridHeight = 0;
};
