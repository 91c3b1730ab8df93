// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppSettings;
class AppTileView;
class EmptyNote;
class FadowButton;
class LazyGridScrollArea;
class QStackedWidget;
class SectionHeader;
struct ViewContext;

// The listed applications: a header with their count and "＋ Add app", then an eight-column
// grid of tiles that scrolls on its own, or a note while the list is empty.
class AppsSection : public QWidget {
    Q_OBJECT

public:
    explicit AppsSection(ViewContext &context, QWidget *parent = nullptr);

    static constexpr int columns = 8;
    static constexpr int iconSize = 52;
    static constexpr int minimumAreaHeight = 96;

    const SectionHeader *header() const { return m_header; }
    FadowButton *addButton() const { return m_add; }
    const EmptyNote *emptyNote() const { return m_empty; }
    LazyGridScrollArea *gridArea() const { return m_area; }
    // The tile of a listed application, or null until it has been built.
    AppTileView *tile(const QString &bundleId) const;
    bool showsGrid() const;

Q_SIGNALS:
    // "＋ Add app" was clicked; the owner presents the chooser.
    void addRequested();

private:
    void follow();
    void remove(const QString &bundleId);
    AppTileView *makeTile(const QString &bundleId, QWidget *parent);

    ViewContext &m_context;
    AppSettings &m_settings;
    SectionHeader *m_header;
    FadowButton *m_add;
    QStackedWidget *m_stack;
    EmptyNote *m_empty;
    LazyGridScrollArea *m_area;
};
