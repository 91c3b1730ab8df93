// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AppVisibility.h"

#include <QMainWindow>

class VerticalScroller;
struct ViewContext;

// The main window, "fadow-settings": the first-run flow until it has been finished, the
// main view afterwards, following the setting live.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char *identifier = "fadow-settings";

    explicit MainWindow(ViewContext &context, QWidget *parent = nullptr);

    bool showsOnboarding() const { return m_onboardingShown; }
    // The first-run flow or the main view, inside the scroller that holds it.
    QWidget *content() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

Q_SIGNALS:
    // The visibility setting changed after the window was built.
    void visibilityChanged(AppVisibility visibility);
    // The content a close discarded has been deleted, and what it held with it.
    void contentDiscarded();

private:
    void followSettings();
    void buildContent();
    void fitToScreen();

    ViewContext &m_context;
    bool m_onboardingShown = false;
    AppVisibility m_visibility;
    QWidget *m_content = nullptr;
    VerticalScroller *m_scroller = nullptr;
    bool m_followsScreen = false;
};
