// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/common/SafeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates private folders and replaces files in them, working through open descriptors so that a
// check and the step after it concern the same folder even if its path changes in between.
// makeFolder and writeFile both pass through openOwnFolder, which refuses a link or another user's
// folder. writeFile then names its files relative to that descriptor.
constexpr mode_t privateFolderMode = 0700;
constexpr mode_t privateFileMode = 0600;

// Reads errno, so call it before anything else can overwrite the value.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd;
};

// The folder opened without following a link in its last place, checked to be this user's.
std::optional<QString> openOwnFolder(const QString &folder, Descriptor &opened)
{
    opened.fd = ::open(QFile::encodeName(folder).constData(),
                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened.fd < 0) {
        // The open has already failed; this look only chooses the message.
        struct stat link = {};
        if (::lstat(QFile::encodeName(folder).constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return QStringLiteral("%1 is a symbolic link; not following it").arg(folder);
        return QStringLiteral("cannot open the folder %1: %2").arg(folder, systemError());
    }
    struct stat info = {};
    if (::fstat(opened.fd, &info) != 0)
        return QStringLiteral("cannot examine the folder %1: %2").arg(folder, systemError());
    if (info.st_uid != ::geteuid())
        return QStringLiteral("the folder %1 belongs to another user").arg(folder);
    return std::nullopt;
}

bool writeAll(int fd, const QByteArray &contents)
{
    qsizetype done = 0;
    while (done < contents.size()) {
        // One write may take only part of the data: if 4 of 10 bytes go out, done becomes 4 and
        // the next round offers the remaining 6.
        const ssize_t written = ::write(fd, contents.constData() + done, contents.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

namespace SafeFileWriter {

std::optional<QString> makeFolder(const QString &folder)
{
    // Missing parents get the default permissions; the private mode is applied to the last folder
    // alone.
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        return QStringLiteral("cannot create the folder %1").arg(parent);
    // Anything already at this path passes here; openOwnFolder below decides whether it is
    // acceptable.
    if (::mkdir(QFile::encodeName(folder).constData(), privateFolderMode) != 0 && errno != EEXIST)
        return QStringLiteral("cannot create the folder %1: %2").arg(folder, systemError());
    Descriptor opened(-1);
    if (std::optional<QString> refused = openOwnFolder(folder, opened))
        return refused;
    // Needed for a folder that already existed with wider permissions. Going through the
    // descriptor changes exactly the folder that was checked.
    if (::fchmod(opened.fd, privateFolderMode) != 0)
        return QStringLiteral("cannot limit the folder %1 to its owner: %2")
            .arg(folder, systemError());
    return std::nullopt;
}

std::optional<QString> writeFile(const QString &path, const QByteArray &contents)
{
    const QFileInfo target(path);
    Descriptor folder(-1);
    if (std::optional<QString> refused = openOwnFolder(target.absolutePath(), folder))
        return refused;
    const QByteArray name = QFile::encodeName(target.fileName());
    struct stat existing = {};
    // When nothing is there yet, fstatat fails and the write goes ahead.
    if (::fstatat(folder.fd, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode))
        return S_ISLNK(existing.st_mode)
                   ? QStringLiteral("%1 is a symbolic link; not following it").arg(path)
                   : QStringLiteral("%1 is not a regular file").arg(path);

    // The temporary file sits beside its target because a rename is atomic only within one file
    // system. For "a.js" the name could be ".a.js.1f3c".
    const QByteArray temporary =
        '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    // O_EXCL makes a name that is already taken an error, so an existing file is never opened
    // here.
    Descriptor file(::openat(folder.fd, temporary.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             privateFileMode));
    if (file.fd < 0)
        return QStringLiteral("cannot write %1: %2").arg(path, systemError());
    // The mode asked for at creation is narrowed by the umask; the file is ours alone either way.
    if (::fchmod(file.fd, privateFileMode) != 0 || !writeAll(file.fd, contents) ||
        ::fsync(file.fd) != 0 ||
        ::renameat(folder.fd, temporary.constData(), folder.fd, name.constData()) != 0) {
        // Saved before unlinkat, which may change errno.
        const QString reason = systemError();
        ::unlinkat(folder.fd, temporary.constData(), 0);
        return QStringLiteral("cannot write %1: %2").arg(path, reason);
    }
    ::fsync(folder.fd);
    return std::nullopt;
}

} // namespace SafeFileWriter
