// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// An application the desktop offers in its menus, as its desktop entry describes it.
struct DesktopApplication {
    // The desktop-entry id: the file's path below an applications folder, folders joined
    // with "-", without ".desktop".
    QString id;
    QString name;
    // A themed icon name or an absolute image path; may be empty.
    QString icon;
};

// The applications of the desktop's applications folders, sorted by name. An id found in
// several folders counts once, from the folder that takes precedence; entries that are
// hidden, not shown in menus or not applications are left out.
QList<DesktopApplication> installedDesktopApplications();
