// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/common/GLibPtr.h"

#include <optional>
#include <QHash>
#include <QSet>
#include <QString>

// The installed desktop entries, indexed by what a window or process can be matched with.
// Rebuilt whenever GIO reports that entries were added, changed or removed. GUI thread.
class DesktopEntryIndex {
public:
    DesktopEntryIndex();
    ~DesktopEntryIndex();
    DesktopEntryIndex(const DesktopEntryIndex &) = delete;
    DesktopEntryIndex &operator=(const DesktopEntryIndex &) = delete;

    // True when an entry with this id (without ".desktop") is installed.
    bool contains(const QString &id) const;
    // The entry that declares this StartupWMClass.
    std::optional<QString> idForStartupWmClass(const QString &wmClass) const;
    // The entry whose id is this name, compared exactly, then ignoring case.
    std::optional<QString> idForName(const QString &name) const;
    // The one entry that runs this program (canonical path), matched by path, then by
    // file name; none when several entries run it.
    std::optional<QString> idForExecutable(const QString &path) const;

    // Reads the entries again now.
    void rebuild();

private:
    static void entriesChanged(GAppInfoMonitor *monitor, void *index);
    void addProgram(const QString &id, const QString &program);

    GObjectPtr<GAppInfoMonitor> m_monitor;
    QSet<QString> m_ids;
    QHash<QString, QString> m_idsByLowerCase;
    QHash<QString, QString> m_idsByStartupWmClass;
    // An empty value marks a program several entries share.
    QHash<QString, QString> m_idsByProgramPath;
    QHash<QString, QString> m_idsByProgramName;
};
