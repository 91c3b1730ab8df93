// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcuts.h"

#include <QDialog>
#include <QPointer>

class GlobalShortcutsLookup;
class QKeySequenceEdit;
class QLabel;
class QVBoxLayout;

// "Keyboard Shortcut…": the keys that turn Hushtone on and off and pause it for 15 minutes
// from any application. Where the program takes the keys itself the user chooses them here;
// where the desktop binds them, its own dialog is asked for; where neither is possible the
// commands to bind in the desktop's keyboard settings are shown. Opened while the desktop is
// still being asked, it says so and fills in once the answer comes.
class ShortcutDialog final : public QDialog {
    Q_OBJECT

public:
    // Without shortcuts the dialog shows the commands only.
    explicit ShortcutDialog(GlobalShortcuts *shortcuts, QWidget *parent = nullptr);
    explicit ShortcutDialog(GlobalShortcutsLookup &lookup, QWidget *parent = nullptr);
    ~ShortcutDialog() override;

    const QLabel *message() const { return m_message; }

private:
    explicit ShortcutDialog(QWidget *parent);
    void present(GlobalShortcuts *shortcuts);
    void addKeyRows();
    void addDesktopRows();
    void addCommands();
    void follow();

    // Gone with the lookup that owns them, which may go first at quit.
    QPointer<GlobalShortcuts> m_shortcuts;
    QLabel *m_message;
    QVBoxLayout *m_rows;
    QList<QKeySequenceEdit *> m_edits;
    QList<QLabel *> m_described;
};
