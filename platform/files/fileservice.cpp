#include "platform/files/fileservice.h"

#include "platform/files/filereason.h"
#include "platform/files/namecodec.h"
#include "platform/files/regularfile.h"
#include "platform/files/systemcalls.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

FileService::Result failure(int error)
{
    return FileService::Result::failure(FileReason::ofError(error));
}

FileService::Result unnamable()
{
    return FileService::Result::failure(FileReason::unnamable());
}

// Runs a system call again for as long as a signal interrupts it before it
// has done anything.
template <typename Call> auto retried(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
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
    SystemCalls &calls;
    int fd = -1;

    Descriptor(SystemCalls &system, int opened) : calls(system), fd(opened) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        // Not retried: the descriptor is released even when close reports a signal.
        if (fd >= 0)
            calls.close(fd);
    }

    // Closes now and reports the close's own error, which can be a failed
    // write-back. An interrupted close has still released the descriptor, and
    // what was written through it has been synced before.
    int closeChecked()
    {
        const int result = calls.close(fd);
        fd = -1;
        return result == 0 || errno == EINTR ? 0 : errno;
    }
};

// A short name of its own, so a destination name at the length limit still leaves room.
int createTemporary(SystemCalls &calls, const QByteArray &folder, QByteArray &path)
{
    return retried([&] {
        path = folder + "/.lumora-copy-XXXXXX";
        return calls.makeTemporary(path.data(), O_CLOEXEC);
    });
}

// The temporary file a copy is written to, under a name of its own beside the
// destination; that name is removed unless the copy was renamed away from it.
struct TemporaryFile
{
    SystemCalls &calls;
    QByteArray path;
    Descriptor file;
    const bool opened = file.fd >= 0;
    bool moved = false;

    TemporaryFile(SystemCalls &system, const QByteArray &folder)
        : calls(system), file(system, createTemporary(system, folder, path))
    {
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile()
    {
        if (!opened || moved)
            return;
        // A leftover would be a stray hidden file in the user's folder: a
        // removal that fails for a passing reason is tried once more.
        if (retried([&] { return calls.unlink(path.constData()); }) != 0)
            retried([&] { return calls.unlink(path.constData()); });
    }
};

// Copies every byte; 0 on success, otherwise the error.
int copyContents(SystemCalls &calls, int from, int to)
{
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = retried([&] { return calls.read(from, buffer.data(), buffer.size()); });
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = retried([&] {
                return calls.write(to, buffer.data() + done, static_cast<size_t>(got - done));
            });
            if (put < 0)
                return errno;
            done += put;
        }
    }
}

// Makes the folder's new entry durable before the caller removes the original.
int syncFolder(SystemCalls &calls, const QByteArray &folder)
{
    const Descriptor dir(calls, retried([&] {
                             return calls.open(folder.constData(),
                                               O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
                         }));
    if (dir.fd < 0)
        return errno;
    // Some file systems cannot sync a folder at all; their entries are then as durable as
    // they get.
    return retried([&] { return calls.fsync(dir.fd); }) == 0 || errno == EINVAL ? 0 : errno;
}

} // namespace

FileService::FileService() : FileService(SystemCalls::real()) {}

FileService::FileService(SystemCalls &calls) : calls_(calls) {}

FileService::Result FileService::DeleteFile(const QString &path, bool force)
{
    const std::optional<QByteArray> name = NameCodec::encode(path);
    if (!name)
        return unnamable();
    const QByteArray &encoded = *name;
    struct stat entry = {};
    if (retried([&] { return calls_.lstat(encoded.constData(), &entry); }) != 0)
        return failure(errno);
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode))
        return Result::failure(u"It is not a file."_s);
    if (!force) {
        struct stat target = {};
        const bool resolves =
            retried([&] { return calls_.stat(encoded.constData(), &target); }) == 0;
        if (!permitsWriting(resolves ? target : entry))
            return Result::failure(u"The file is read-only."_s);
    }
    if (retried([&] { return calls_.unlink(encoded.constData()); }) != 0)
        return failure(errno);
    return Result::success();
}

FileService::Result FileService::CopyFile(const QString &source, const QString &destination,
                                          bool overwrite)
{
    // A NUL, which would cut the path short at the system interface and name
    // another file, is one of the characters that no name is encoded with.
    const std::optional<QByteArray> sourceName = NameCodec::encode(source);
    const std::optional<QByteArray> destinationName = NameCodec::encode(destination);
    if (!sourceName || !destinationName)
        return unnamable();
    const QByteArray &from = *sourceName;
    const QByteArray &to = *destinationName;

    // Only the metadata is read before the file is known to be a regular one,
    // so a FIFO or device is never opened.
    struct stat original = {};
    if (retried([&] { return calls_.stat(from.constData(), &original); }) != 0)
        return failure(errno);
    if (!S_ISREG(original.st_mode))
        return Result::failure(u"It is not a file."_s);

    struct stat existing = {};
    if (retried([&] { return calls_.lstat(to.constData(), &existing); }) == 0) {
        struct stat target = {};
        const bool resolves = retried([&] { return calls_.stat(to.constData(), &target); }) == 0;
        // Only a link that leads nowhere may fail to resolve; any other failure
        // leaves open whether the new name is the file itself, which the copy
        // would then replace before the old name is removed.
        if (!resolves && errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
            return failure(errno);
        if (sameFile(resolves ? target : existing, original))
            return Result::failure(u"The new name is the file itself."_s);
        if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
            return Result::failure(u"Something that is not a file has the new name."_s);
        if (!overwrite) {
            return {Result::Outcome::DestinationTaken,
                    u"A file with the new name already exists."_s};
        }
        if (!permitsWriting(resolves ? target : existing))
            return Result::failure(u"The file with the new name is read-only."_s);
    } else if (errno != ENOENT) {
        return failure(errno);
    }

    const QByteArray folder = folderOf(to);
    struct stat folderInfo = {};
    if (retried([&] { return calls_.stat(folder.constData(), &folderInfo); }) != 0)
        return failure(errno);
    if (!S_ISDIR(folderInfo.st_mode))
        return failure(ENOTDIR);
    if (!permitsWriting(folderInfo))
        return Result::failure(u"The folder of the new name is read-only."_s);

    const RegularFile::Opened opened = RegularFile::open(calls_, from);
    if (opened.error != 0)
        return failure(opened.error);
    const Descriptor input(calls_, opened.fd);
    if (input.fd < 0 || !sameFile(opened.info, original))
        return Result::failure(u"The file was replaced while it was being copied."_s);

    TemporaryFile copy(calls_, folder);
    if (!copy.opened)
        return failure(errno);
    if (const int error = copyContents(calls_, input.fd, copy.file.fd))
        return failure(error);
    const mode_t mode = opened.info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    if (retried([&] { return calls_.fchmod(copy.file.fd, mode); }) != 0)
        return failure(errno);
    const std::array<timespec, 2> times{opened.info.st_atim, opened.info.st_mtim};
    if (retried([&] { return calls_.futimens(copy.file.fd, times.data()); }) != 0)
        return failure(errno);
    if (retried([&] { return calls_.fsync(copy.file.fd); }) != 0)
        return failure(errno);
    if (const int error = copy.file.closeChecked())
        return failure(error);

    if (const int error = moveIntoPlace(copy.path, to, overwrite, copy.moved)) {
        Result refused = failure(error);
        if (error == EEXIST)
            refused.outcome = Result::Outcome::DestinationTaken;
        return refused;
    }
    if (const int error = syncFolder(calls_, folder)) {
        Result unsure = failure(error);
        unsure.outcome = Result::Outcome::NotDurable;
        return unsure;
    }
    return Result::success();
}

int FileService::moveIntoPlace(const QByteArray &from, const QByteArray &to, bool overwrite,
                               bool &moved)
{
    // rename replaces the destination in one step: it is never removed first.
    if (overwrite) {
        if (retried([&] { return calls_.rename(from.constData(), to.constData()); }) != 0)
            return errno;
        moved = true;
        return 0;
    }
    if (retried([&] { return calls_.renameNoReplace(from.constData(), to.constData()); }) == 0) {
        moved = true;
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace move: a hard link fails just as
    // atomically when the name is taken. The temporary name is removed after.
    if (retried([&] { return calls_.link(from.constData(), to.constData()); }) != 0)
        return errno;
    return 0;
}
