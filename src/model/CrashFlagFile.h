// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/WriteFailure.h"

#include <mutex>
#include <optional>
#include <QString>
#include <QThreadPool>

// The crash flag "colorFilterMayBeOn" in a small file of its own beside the settings file.
// Raising it before a switch on then costs a few bytes written in place and one fdatasync,
// instead of saving the whole settings file with its lock and rename. Only the raise has to
// be on disk before the desktop is touched, so it runs on the caller's thread and waits; a
// lowered flag that never reaches the disk costs the next launch one needless switch off, so
// lowering runs on a thread of its own, after the switch. A flag known to be on disk as
// asked is not written again, so raising a flag that is still up costs nothing.
class CrashFlagFile {
public:
    explicit CrashFlagFile(QString path);
    // Waits for a lowering still in progress.
    ~CrashFlagFile();

    CrashFlagFile(const CrashFlagFile &) = delete;
    CrashFlagFile &operator=(const CrashFlagFile &) = delete;

    const QString &path() const { return m_path; }
    // The flag as the file held it when it was opened; none when there was no such file or it
    // held nothing this program writes.
    std::optional<bool> storedAtOpen() const { return m_storedAtOpen; }

    // Raises the flag and answers once it is on disk, or why it is not.
    std::optional<WriteFailure> raise();
    // Lowers the flag off the caller's thread; a raise made meanwhile wins.
    void lowerLater();
    // Lowers the flag and answers once it is on disk, or why it is not. A flag known to be
    // down is left as it is.
    std::optional<WriteFailure> lower();

private:
    std::optional<WriteFailure> writeLocked(bool raised);
    std::optional<WriteFailure> openLocked();
    void closeLocked();

    QString m_path;
    std::optional<bool> m_storedAtOpen;
    std::mutex m_mutex;
    int m_fd = -1;
    bool m_lowerPending = false;
    // What the disk holds as far as this process knows; none before the file holds a flag
    // and after a failed write.
    std::optional<bool> m_onDisk;
    QThreadPool m_writer;
};
