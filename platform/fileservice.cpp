#include "platform/fileservice.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

} // namespace

FileService::Result FileService::DeleteFile(const QString &path, bool force)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat entry{};
    if (lstat(encoded.constData(), &entry) != 0)
        return Result::failure(systemReason(errno));
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode))
        return Result::failure(QStringLiteral("It is not a file."));
    if (!force) {
        struct stat target{};
        const struct stat &checked = stat(encoded.constData(), &target) == 0 ? target : entry;
        if (!permitsWriting(checked))
            return Result::failure(QStringLiteral("The file is read-only."));
    }
    if (unlink(encoded.constData()) != 0)
        return Result::failure(systemReason(errno));
    return Result::success();
}
