// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LoginStart.h"

#include <QString>
#include <QStringList>

// Start at login through the desktop's own autostart: a per-user XDG autostart entry that
// runs the program with --background. Whether it is on is read from the file each time, so an
// entry removed or switched off elsewhere shows as off.
class AutostartEntry final : public LoginStart {
public:
    // The entry "<desktopId>.desktop" in the folder, starting the program at that path.
    AutostartEntry(QString folder, QString desktopId, QString program);
    // $XDG_CONFIG_HOME/autostart, this program's desktop-entry id and executable.
    AutostartEntry();

    static QString userAutostartFolder();

    QString path() const;
    bool isEnabled() const override;
    bool setEnabled(bool enabled) override;

    // The Exec value that runs the program with the arguments, quoted and escaped as the
    // desktop-entry format asks; empty when the program's path cannot be written there.
    static QString execLine(const QString &program, const QStringList &arguments);

private:
    QString m_folder;
    QString m_desktopId;
    QString m_program;
};
