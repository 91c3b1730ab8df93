// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class GlobalShortcuts;
class QKeySequenceEdit;
class QLabel;

// "Keyboard Shortcut…": the keys that turn Hushtone on and off and pause it for 15 minutes
// from any application. Where the program takes the keys itself the user chooses them here;
// where the desktop binds them, its own dialog is asked for; where neither is possible the
// commands to bind in the desktop's keyboard settings are shown.
class ShortcutDialog final : public QDialog {
    Q_OBJECT

public:
    // Without shortcuts the dialog shows the commands only.
    explicit ShortcutDialog(GlobalShortcuts *shortcuts, QWidget *parent = nullptr);
    ~ShortcutDialog() override;

    const QLabel *message() const { return m_message; }

private:
    void addKeyRows();
    void addDesktopRows();
    void addCommands();
    void follow();

    GlobalShortcuts *m_shortcuts;
    QLabel *m_message;
    QList<QKeySequenceEdit *> m_edits;
    QList<QLabel *> m_described;
};
