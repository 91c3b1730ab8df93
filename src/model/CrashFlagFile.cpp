// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CrashFlagFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both states have the same length, so each write replaces the whole content in place and
// the file never changes size after its first write.
constexpr char raisedText[] = "true \n";
constexpr char loweredText[] = "false\n";
constexpr qsizetype textLength = sizeof raisedText - 1;
static_assert(sizeof raisedText == sizeof loweredText);

std::optional<bool> readStored(const QString &path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    char text[16] = {};
    ssize_t length = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        length = ::read(fd, text, sizeof text);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    const QByteArray content = QByteArray(text, length).trimmed();
    if (content == "true")
        return true;
    if (content == "false")
        return false;
    return std::nullopt;
}

WriteFailure failure(const QString &path, int error)
{
    return WriteFailure{path, QString::fromLocal8Bit(std::strerror(error))};
}

// Makes the name of a file just created durable, not only its content.
int syncFolderOf(const QString &path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return errno;
    const int result = ::fsync(folder) == 0 ? 0 : errno;
    ::close(folder);
    return result;
}

} // namespace

CrashFlagFile::CrashFlagFile(QString path) : m_path(std::move(path))
{
    m_storedAtOpen = readStored(m_path);
    m_onDisk = m_storedAtOpen;
    m_writer.setMaxThreadCount(1);
    // Opened here once, so that the first raise is a plain write. The file is made at the
    // first write, so that a run that never switches leaves nothing behind.
    if (m_storedAtOpen)
        m_writer.start([this] {
            const std::lock_guard lock(m_mutex);
            openLocked();
        });
}

CrashFlagFile::~CrashFlagFile()
{
    m_writer.waitForDone();
    const std::lock_guard lock(m_mutex);
    closeLocked();
}

std::optional<WriteFailure> CrashFlagFile::raise()
{
    const std::lock_guard lock(m_mutex);
    m_lowerPending = false;
    if (m_onDisk == true)
        return std::nullopt;
    return writeLocked(true);
}

void CrashFlagFile::lowerLater()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_onDisk == false)
            return;
        m_lowerPending = true;
    }
    m_writer.start([this] {
        const std::lock_guard lock(m_mutex);
        if (m_lowerPending) {
            m_lowerPending = false;
            writeLocked(false);
        }
    });
}

std::optional<WriteFailure> CrashFlagFile::lower()
{
    const std::lock_guard lock(m_mutex);
    m_lowerPending = false;
    if (m_onDisk == false)
        return std::nullopt;
    return writeLocked(false);
}

std::optional<WriteFailure> CrashFlagFile::openLocked()
{
    if (m_fd >= 0)
        return std::nullopt;
    const QByteArray name = QFile::encodeName(m_path);
    bool created = false;
    int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        created = fd >= 0;
    }
    if (fd < 0)
        return failure(m_path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return WriteFailure{m_path, QStringLiteral("it is not a regular file")};
    }
    if (created) {
        if (const int error = syncFolderOf(m_path)) {
            ::close(fd);
            return failure(m_path, error);
        }
    }
    m_fd = fd;
    return std::nullopt;
}

void CrashFlagFile::closeLocked()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::optional<WriteFailure> CrashFlagFile::writeLocked(bool raised)
{
    // A file that cannot be opened still holds what it held.
    if (std::optional<WriteFailure> failed = openLocked())
        return failed;
    const char *text = raised ? raisedText : loweredText;
    errno = 0;
    if (::pwrite(m_fd, text, textLength, 0) == textLength && ::fdatasync(m_fd) == 0) {
        m_onDisk = raised;
        return std::nullopt;
    }
    m_onDisk.reset();
    // A short write on a full disk reports no error of its own.
    const int error = errno != 0 ? errno : ENOSPC;
    // Opened again on the next attempt: the file may have been replaced meanwhile.
    closeLocked();
    return failure(m_path, error);
}
