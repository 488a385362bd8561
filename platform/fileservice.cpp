#include "platform/fileservice.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether the permission bits that apply to us grant writing. Decided from the
// bits alone, since the superuser may write to any file.
bool permitsWriting(const struct stat &info)
{
    if (info.st_uid == geteuid())
        return (info.st_mode & S_IWUSR) != 0;
    if (info.st_gid == getegid())
        return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return "."_ba;
    return slash == 0 ? "/"_ba : path.left(slash);
}

// A descriptor that is closed when it goes out of scope.
struct Descriptor
{
    int fd = -1;

    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    // Closes now and reports the close's own error, which can be a failed write-back.
    int closeChecked()
    {
        const int result = close(fd);
        fd = -1;
        return result == 0 ? 0 : errno;
    }
};

// The temporary file a copy is written to; removed unless it has been moved
// over the destination.
struct TemporaryFile
{
    QByteArray path;
    Descriptor file;
    const bool opened = file.fd >= 0;
    bool committed = false;

    // A short name of its own, so a destination name at the length limit still leaves room.
    explicit TemporaryFile(const QByteArray &folder)
        : path(folder + "/.lumora-copy-XXXXXX"), file(mkostemp(path.data(), O_CLOEXEC))
    {
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (opened && !committed)
            unlink(path.constData());
    }
};

// Copies every byte; 0 on success, otherwise the error.
int copyContents(int from, int to)
{
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return errno;
            done += put;
        }
    }
}

// Moves the finished copy to its name; 0 on success, otherwise the error.
int moveIntoPlace(const QByteArray &from, const QByteArray &to, bool overwrite)
{
    if (overwrite)
        return rename(from.constData(), to.constData()) == 0 ? 0 : errno;
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace move: a hard link fails just as
    // atomically when the name is taken.
    if (link(from.constData(), to.constData()) != 0)
        return errno;
    unlink(from.constData());
    return 0;
}

// Makes the folder's new entry durable before the caller removes the original.
int syncFolder(const QByteArray &folder)
{
    const Descriptor dir(open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0)
        return errno;
    // Some file systems cannot sync a folder at all; their entries are then as durable as
    // they get.
    return fsync(dir.fd) == 0 || errno == EINVAL ? 0 : errno;
}

FileService::Result failure(int error)
{
    return FileService::Result::failure(systemReason(error));
}

} // namespace

FileService::Result FileService::DeleteFile(const QString &path, bool force)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry = {};
    if (lstat(encoded.constData(), &entry) != 0)
        return failure(errno);
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode))
        return Result::failure(u"It is not a file."_s);
    if (!force) {
        struct stat target = {};
        const struct stat &checked = stat(encoded.constData(), &target) == 0 ? target : entry;
        if (!permitsWriting(checked))
            return Result::failure(u"The file is read-only."_s);
    }
    if (unlink(encoded.constData()) != 0)
        return failure(errno);
    return Result::success();
}

FileService::Result FileService::CopyFile(const QString &source, const QString &destination,
                                          bool overwrite)
{
    // A NUL would cut the path short at the system interface and name another file.
    if (source.contains(QChar::Null) || destination.contains(QChar::Null))
        return Result::failure(u"The name holds a character that no file name can hold."_s);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);

    // Only the metadata is read before the file is known to be a regular one,
    // so a FIFO or device is never opened.
    struct stat original = {};
    if (stat(from.constData(), &original) != 0)
        return failure(errno);
    if (!S_ISREG(original.st_mode))
        return Result::failure(u"It is not a file."_s);

    struct stat existing = {};
    if (lstat(to.constData(), &existing) == 0) {
        struct stat target = {};
        const bool resolves = stat(to.constData(), &target) == 0;
        if (resolves && sameFile(target, original))
            return Result::failure(u"The new name is the file itself."_s);
        if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
            return Result::failure(u"Something that is not a file has the new name."_s);
        if (!overwrite) {
            Result taken = Result::failure(u"A file with the new name already exists."_s);
            taken.destinationExists = true;
            return taken;
        }
        if (!permitsWriting(resolves ? target : existing))
            return Result::failure(u"The file with the new name is read-only."_s);
    } else if (errno != ENOENT) {
        return failure(errno);
    }

    const QByteArray folder = folderOf(to);
    struct stat folderInfo = {};
    if (stat(folder.constData(), &folderInfo) != 0)
        return failure(errno);
    if (!S_ISDIR(folderInfo.st_mode))
        return failure(ENOTDIR);
    if (!permitsWriting(folderInfo))
        return Result::failure(u"The folder of the new name is read-only."_s);

    const Descriptor input(open(from.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (input.fd < 0)
        return failure(errno);
    struct stat opened = {};
    if (fstat(input.fd, &opened) != 0)
        return failure(errno);
    if (!S_ISREG(opened.st_mode) || !sameFile(opened, original))
        return Result::failure(u"The file was replaced while it was being copied."_s);

    TemporaryFile copy(folder);
    if (!copy.opened)
        return failure(errno);
    if (const int error = copyContents(input.fd, copy.file.fd))
        return failure(error);
    if (fchmod(copy.file.fd, opened.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) != 0)
        return failure(errno);
    const std::array<timespec, 2> times{opened.st_atim, opened.st_mtim};
    if (futimens(copy.file.fd, times.data()) != 0)
        return failure(errno);
    if (fsync(copy.file.fd) != 0)
        return failure(errno);
    if (const int error = copy.file.closeChecked())
        return failure(error);

    if (const int error = moveIntoPlace(copy.path, to, overwrite)) {
        Result refused = failure(error);
        refused.destinationExists = error == EEXIST;
        return refused;
    }
    copy.committed = true;
    if (const int error = syncFolder(folder))
        return failure(error);
    return Result::success();
}
