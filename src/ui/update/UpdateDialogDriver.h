// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/UpdateUserDriver.h"

#include <functional>
#include <optional>
#include <QDialog>
#include <QObject>
#include <QPointer>

// The update checker's windows: up to date, a newer version with its release notes, or a
// check that failed. A reminder from a scheduled check is a desktop notification; the window
// for it opens when the user asks (showPendingReminder), or, where no notification can be
// shown, without taking the focus.
class UpdateDialogDriver : public QObject, public UpdateUserDriver {
    Q_OBJECT

public:
    // Shows a notification with the title and message; false when none could be shown.
    using Notify = std::function<bool(const QString &title, const QString &message)>;

    explicit UpdateDialogDriver(Notify notify, QObject *parent = nullptr);
    ~UpdateDialogDriver() override;

    void showUpToDate(const QString &currentVersion) override;
    void showUpdateFound(const AppcastItem &update, const QString &currentVersion,
                         Answer answer) override;
    void showCheckFailed(const QString &reason) override;
    void remindGently(const AppcastItem &update, const QString &currentVersion,
                      Answer answer) override;

    // Opens the window of the last reminder, if it is still unanswered.
    void showPendingReminder();
    // The window on screen, for tests; null when none is open.
    QDialog *openDialog() const { return m_dialog; }

private:
    struct Reminder {
        AppcastItem update;
        QString currentVersion;
        Answer answer;
    };

    QDialog *updateDialog(const AppcastItem &update, const QString &currentVersion, Answer answer);
    QDialog *messageDialog(const QString &title, const QString &message);
    void present(QDialog *next, bool takeFocus);

    Notify m_notify;
    std::optional<Reminder> m_pending;
    QPointer<QDialog> m_dialog;
};
