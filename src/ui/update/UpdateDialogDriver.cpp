// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update/UpdateDialogDriver.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the results of an update check, one window at a time. The show methods build a dialog and
// pass it to present, which closes the one before it. remindGently first tries a notification and
// keeps the update in m_pending, from where showPendingReminder can open it later. The user's
// choice travels back through the Answer callback, which updateDialog ties to the destruction of
// its window.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    // Versions and reasons come from the feed and the network: never markup.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QDialog *newDialog()
{
    auto *dialog = new QDialog;
    // Closing has to delete the dialog, because updateDialog delivers its answer from the
    // destroyed signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(UpdateDialogDriver::tr("Software Update"));
    return dialog;
}

} // namespace

UpdateDialogDriver::UpdateDialogDriver(Notify notify, QObject *parent)
    : QObject(parent), m_notify(std::move(notify))
{}

UpdateDialogDriver::~UpdateDialogDriver()
{
    // The dialogs are made without a parent, so nothing else would delete one that is still open.
    // Connections to this object still stand at this point, so an update dialog without a choice
    // answers remindMeLater here.
    delete m_dialog;
}

void UpdateDialogDriver::showUpToDate(const QString &currentVersion)
{
    present(messageDialog(tr("You're up to date"),
                          tr("Hushtone %1 is the newest version.").arg(currentVersion)),
            true);
}

void UpdateDialogDriver::showUpdateFound(const AppcastItem &update, const QString &currentVersion,
                                         Answer answer)
{
    // Drops a reminder that is still waiting, so showPendingReminder does not open an earlier
    // update over this one.
    m_pending.reset();
    present(updateDialog(update, currentVersion, std::move(answer)), true);
}

void UpdateDialogDriver::showCheckFailed(const QString &reason)
{
    present(messageDialog(tr("Could not check for updates"),
                          tr("The update feed could not be loaded or read: %1").arg(reason)),
            true);
}

// The reminder is stored before the notification is sent and stays there if m_notify reports
// success. Without a notifier, or when it answers false, the window opens at once but does not
// take the focus.
void UpdateDialogDriver::remindGently(const AppcastItem &update, const QString &currentVersion,
                                      Answer answer)
{
    m_pending = Reminder{update, currentVersion, std::move(answer)};
    const bool notified =
        m_notify && m_notify(tr("Hushtone %1 is available").arg(update.displayVersion),
                             tr("Choose this message to see what is new."));
    if (!notified) {
        // The callback was moved into m_pending above, so it has to be fetched from there before
        // the reset destroys it.
        Answer shown = std::move(m_pending->answer);
        m_pending.reset();
        present(updateDialog(update, currentVersion, std::move(shown)), false);
    }
}

void UpdateDialogDriver::showPendingReminder()
{
    if (!m_pending)
        return;
    // Copied before the reset, which destroys the stored reminder. A second call finds nothing
    // pending and does nothing.
    const Reminder reminder = *m_pending;
    m_pending.reset();
    present(updateDialog(reminder.update, reminder.currentVersion, reminder.answer), true);
}

QDialog *UpdateDialogDriver::updateDialog(const AppcastItem &update, const QString &currentVersion,
                                          Answer answer)
{
    QDialog *window = newDialog();
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(heading(tr("A new version of Hushtone is available"), window));
    layout->addWidget(plainLabel(
        tr("Hushtone %1 is out; you have %2.").arg(update.displayVersion, currentVersion), window));
    // Without release notes the box is left out, rather than shown empty.
    if (!update.releaseNotes.isEmpty()) {
        auto *notes = new QPlainTextEdit(window);
        notes->setObjectName(QStringLiteral("releaseNotes"));
        notes->setReadOnly(true);
        notes->setPlainText(update.releaseNotes);
        notes->setMinimumSize(420, 180);
        layout->addWidget(notes);
    }
    auto *buttons = new QDialogButtonBox(window);
    QPushButton *skip = buttons->addButton(tr("Skip This Version"), QDialogButtonBox::RejectRole);
    QPushButton *later = buttons->addButton(tr("Remind Me Later"), QDialogButtonBox::RejectRole);
    QPushButton *download = buttons->addButton(tr("Download"), QDialogButtonBox::AcceptRole);
    download->setDefault(true);
    layout->addWidget(buttons);

    // Every way out answers once; closing the window is "later".
    auto choice = std::make_shared<Choice>(Choice::remindMeLater);
    // choice is shared because the handlers run after this function has returned: two of them
    // write it and the destroyed handler reads it. "Remind Me Later" only closes, as the starting
    // value already says so.
    connect(skip, &QPushButton::clicked, window, [window, choice] {
        *choice = Choice::skipThisVersion;
        window->close();
    });
    connect(later, &QPushButton::clicked, window, [window] { window->close(); });
    connect(download, &QPushButton::clicked, window, [window, choice] {
        *choice = Choice::download;
        window->close();
    });
    // The two other buttons and the window's own close control all end in this signal, which is
    // emitted once for each window. The dialog is already being destroyed by then, so the handler
    // uses only what it has captured.
    connect(window, &QObject::destroyed, this, [choice, answer = std::move(answer)] {
        if (answer)
            answer(*choice);
    });
    return window;
}

QDialog *UpdateDialogDriver::messageDialog(const QString &title, const QString &message)
{
    QDialog *window = newDialog();
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(heading(title, window));
    layout->addWidget(plainLabel(message, window));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, window);
    connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::close);
    layout->addWidget(buttons);
    return window;
}

// Closing the window before it counts as a way out like any other, so an update dialog replaced
// without a choice answers remindMeLater.
void UpdateDialogDriver::present(QDialog *next, bool takeFocus)
{
    // One update window at a time: the newest replaces what is open.
    if (m_dialog)
        m_dialog->close();
    m_dialog = next;
    // Has to be set before show, which is when the attribute is read. A gentle reminder passes
    // false and leaves the active window as it is.
    next->setAttribute(Qt::WA_ShowWithoutActivating, !takeFocus);
    next->show();
    if (takeFocus) {
        next->raise();
        next->activateWindow();
    }
}
