// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class AppsSection;
class ErrorBanner;
class FooterView;
class HeaderView;
class ModeRow;
class OutsideClickResignsFocus;
class SheetOverlay;
class WebsitesSection;
struct ViewContext;

// The main window's content once the first-run flow is done: one fixed column of header,
// failure banner, mode, apps, websites and footer, in which the apps grid takes all the
// height the others leave.
class ContentView : public QWidget {
    Q_OBJECT

public:
    explicit ContentView(ViewContext &context, QWidget *parent = nullptr);

    static constexpr int minimumContentWidth = 920;
    static constexpr int minimumContentHeight = 860;

    HeaderView *header() const { return m_header; }
    ErrorBanner *banner() const { return m_banner; }
    ModeRow *modeRow() const { return m_mode; }
    AppsSection *apps() const { return m_apps; }
    WebsitesSection *websites() const { return m_websites; }
    FooterView *footer() const { return m_footer; }
    const OutsideClickResignsFocus *focusRule() const { return m_focus; }

    // The Grayscale guide as a sheet over the content.
    void showGrayscaleGuide();
    void closeGrayscaleGuide();
    bool isShowingGrayscaleGuide() const;
    SheetOverlay *grayscaleGuide() const;

    // Presents the app chooser and adds what it answers.
    void chooseApps();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshAccess();
    void followController();

    ViewContext &m_context;
    HeaderView *m_header;
    ErrorBanner *m_banner;
    ModeRow *m_mode;
    AppsSection *m_apps;
    WebsitesSection *m_websites;
    FooterView *m_footer;
    OutsideClickResignsFocus *m_focus;
    QPointer<SheetOverlay> m_guide;
    bool m_refreshAfterPaint = false;
};
