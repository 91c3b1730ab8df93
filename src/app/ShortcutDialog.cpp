// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ShortcutDialog.h"

#include "platform/GlobalShortcutsLookup.h"

#include <array>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ActionRow {
    ShortcutAction action;
    const char *label;
    const char *command;
};

constexpr std::array<ActionRow, 2> rows = {{
    {ShortcutAction::toggle, QT_TRANSLATE_NOOP("ShortcutDialog", "Turn Hushtone on or off"),
     "hushtone --toggle"},
    {ShortcutAction::pauseFor15Minutes, QT_TRANSLATE_NOOP("ShortcutDialog", "Pause for 15 minutes"),
     "hushtone --pause 15"},
}};

} // namespace

ShortcutDialog::ShortcutDialog(QWidget *parent)
    : QDialog(parent), m_message(new QLabel(this)), m_rows(new QVBoxLayout)
{
    setWindowTitle(tr("Keyboard Shortcut"));
    m_message->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    m_rows->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_rows);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

ShortcutDialog::ShortcutDialog(GlobalShortcuts *shortcuts, QWidget *parent) : ShortcutDialog(parent)
{
    present(shortcuts);
}

ShortcutDialog::ShortcutDialog(GlobalShortcutsLookup &lookup, QWidget *parent)
    : ShortcutDialog(parent)
{
    if (!lookup.isLookingUp()) {
        present(lookup.shortcuts());
        return;
    }
    m_message->setText(tr("Asking your desktop how it takes keyboard shortcuts…"));
    connect(&lookup, &GlobalShortcutsLookup::settled, this, &ShortcutDialog::present);
}

void ShortcutDialog::present(GlobalShortcuts *shortcuts)
{
    m_shortcuts = shortcuts;
    if (!m_shortcuts) {
        m_message->setText(tr("This desktop gives Hushtone no way to take keys of its own. Bind "
                              "these commands to keys in your desktop's keyboard settings:"));
        addCommands();
    } else if (m_shortcuts->keysChosenHere()) {
        m_message->setText(tr("Press the keys to use in every application. They need Ctrl, "
                              "Alt or the Super key."));
        addKeyRows();
    } else {
        m_message->setText(tr("Your desktop binds these keys in a window of its own."));
        addDesktopRows();
    }
    if (m_shortcuts)
        connect(m_shortcuts, &GlobalShortcuts::keysChanged, this, &ShortcutDialog::follow);
    follow();
    // Filled in while on screen: grown to show the rows.
    if (isVisible())
        adjustSize();
}

ShortcutDialog::~ShortcutDialog()
{
    // QDialog's destructor hides the window, and a key field losing the focus then reports
    // its keys: by that time this part of the dialog is gone, so nothing may answer them.
    for (QKeySequenceEdit *edit : std::as_const(m_edits))
        edit->disconnect(this);
}

void ShortcutDialog::addKeyRows()
{
    auto *form = new QFormLayout;
    for (const ActionRow &row : rows) {
        auto *edit = new QKeySequenceEdit(this);
        edit->setClearButtonEnabled(true);
        edit->setObjectName(QString::fromLatin1(row.command));
        form->addRow(tr(row.label), edit);
        m_edits.append(edit);
        const auto choose = [this, edit, action = row.action] {
            // One chord: a shortcut of several presses in a row cannot be grabbed.
            const QKeySequence typed = edit->keySequence();
            const QString keys = typed.isEmpty()
                                     ? QString()
                                     : QKeySequence(typed[0]).toString(QKeySequence::PortableText);
            if (!m_shortcuts || keys == m_shortcuts->keys(action))
                return;
            if (!m_shortcuts->setKeys(action, keys)) {
                m_message->setText(
                    tr("%1 can't be used: choose keys with Ctrl, Alt or the Super key that no "
                       "other program uses.")
                        .arg(QKeySequence(keys, QKeySequence::PortableText)
                                 .toString(QKeySequence::NativeText)));
                follow();
            }
        };
        connect(edit, &QKeySequenceEdit::editingFinished, this, choose);
        // The clear button empties the field without finishing an edit.
        connect(edit, &QKeySequenceEdit::keySequenceChanged, this,
                [choose](const QKeySequence &keys) {
                    if (keys.isEmpty())
                        choose();
                });
    }
    // Added as a layout, not an item, so the labels the form made take the dialog as parent.
    m_rows->addLayout(form);
}

void ShortcutDialog::addDesktopRows()
{
    auto *form = new QFormLayout;
    for (const ActionRow &row : rows) {
        auto *described = new QLabel(this);
        form->addRow(tr(row.label), described);
        m_described.append(described);
    }
    // Added as a layout, not an item, so the labels the form made take the dialog as parent.
    m_rows->addLayout(form);
    auto *choose = new QPushButton(tr("Choose Keys…"), this);
    connect(choose, &QPushButton::clicked, this, [this] {
        if (m_shortcuts)
            m_shortcuts->chooseKeys();
    });
    m_rows->addWidget(choose);
}

void ShortcutDialog::addCommands()
{
    auto *form = new QFormLayout;
    for (const ActionRow &row : rows) {
        auto *command = new QLineEdit(QString::fromLatin1(row.command), this);
        command->setReadOnly(true);
        form->addRow(tr(row.label), command);
    }
    // Added as a layout, not an item, so the labels the form made take the dialog as parent.
    m_rows->addLayout(form);
}

void ShortcutDialog::follow()
{
    if (!m_shortcuts)
        return;
    for (qsizetype i = 0; i < m_edits.size(); ++i) {
        const QString keys = m_shortcuts->keys(rows[size_t(i)].action);
        const QSignalBlocker quiet(m_edits[i]);
        m_edits[i]->setKeySequence(QKeySequence(keys, QKeySequence::PortableText));
    }
    for (qsizetype i = 0; i < m_described.size(); ++i) {
        const QString keys = m_shortcuts->keys(rows[size_t(i)].action);
        m_described[i]->setText(keys.isEmpty() ? tr("No keys yet") : keys);
    }
}
