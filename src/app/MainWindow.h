// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/AppVisibility.h"

#include <QMainWindow>

struct ViewContext;

// The main window, "fadow-settings": the first-run flow until it has been finished, the
// main view afterwards, following the setting live.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char *identifier = "fadow-settings";

    explicit MainWindow(ViewContext &context, QWidget *parent = nullptr);

    bool showsOnboarding() const { return m_onboardingShown; }

Q_SIGNALS:
    // The visibility setting changed after the window was built.
    void visibilityChanged(AppVisibility visibility);

private:
    void followSettings();
    void buildContent();

    ViewContext &m_context;
    bool m_onboardingShown = false;
    AppVisibility m_visibility;
};
