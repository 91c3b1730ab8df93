// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <QWidget>

class AppSettings;
class FooterLinkButton;
class MicroLabel;
class QAction;
class QMenu;
class TrayHost;
class Workspace;

// The last row of the main window: where Hushtone shows itself, the link to the Grayscale
// guide, the version, and the motto. Where the desktop has no tray, the menu of places says
// so.
class FooterView : public QWidget {
    Q_OBJECT

public:
    FooterView(AppSettings &settings, Workspace &workspace, std::function<void()> openGuide,
               TrayHost *tray = nullptr, QWidget *parent = nullptr);

    FooterLinkButton *visibilityButton() const { return m_visibility; }
    QMenu *visibilityMenu() const { return m_menu; }
    FooterLinkButton *guideButton() const { return m_guide; }
    const MicroLabel *versionLabel() const { return m_version; }

    // "v" and the program's version, "0.1" when it has none.
    static QString versionText(Workspace &workspace);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void followTray();

    AppSettings &m_settings;
    Workspace &m_workspace;
    FooterLinkButton *m_visibility;
    QMenu *m_menu;
    FooterLinkButton *m_guide;
    MicroLabel *m_version;
    TrayHost *m_tray;
    QAction *m_noTray;
};
