/*
 * Reads a folder's names in one pass, keeps those of regular files and sorts them into a snapshot
 * that index lookups are served from. Setting the path and refreshing both replace the whole
 * snapshot, so an index holds only until the next of either. A folder that cannot be encoded or
 * opened gives an empty list without a reason; a separate check supplies that.
 */
#include "platform/files/folderlisting.h"

#include "platform/files/filereason.h"
#include "platform/files/namecodec.h"
#include "platform/files/naturalorder.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isListedEntry(int folderFd, const dirent &entry)
{
    if (entry.d_name[0] == '.')
        return false;
    // Links and entries of unreported type need a stat, which follows links, so a dangling link or
    // a link to a folder is left out.
    switch (entry.d_type) {
    case DT_REG:
        return true;
    case DT_LNK:
    case DT_UNKNOWN: {
        // Only the entry's metadata is read: stat never opens the file, so a
        // FIFO behind a link cannot block us.
        struct stat info = {};
        return fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
    }
    default:
        return false;
    }
}

QStringList readNames(const QString &folder)
{
    QStringList names;
    const std::optional<QByteArray> encoded = NameCodec::encode(folder);
    if (!encoded)
        return names;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(encoded->constData()), closedir);
    if (!dir)
        return names;
    // This descriptor belongs to the stream and closes with it, so it must not be closed here.
    const int fd = dirfd(dir.get());
    while (const dirent *entry = readdir(dir.get())) {
        if (isListedEntry(fd, *entry))
            names.append(NameCodec::decode(entry->d_name));
    }
    NaturalOrder::sort(names);
    return names;
}

} // namespace

std::optional<QString> FolderListing::whyUnlistable(const QString &folder)
{
    const std::optional<QByteArray> encoded = NameCodec::encode(folder);
    if (!encoded)
        return FileReason::unnamable();
    const int fd = open(encoded->constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FileReason::ofError(errno);
    close(fd);
    return std::nullopt;
}

void FolderListing::setPath(const QString &folder)
{
    path_ = folder;
    Refresh();
}

QString FolderListing::List(qint64 index) const
{
    if (index < 0 || index >= names_.size())
        return {};
    return names_.at(static_cast<qsizetype>(index));
}

void FolderListing::Refresh()
{
    names_ = readNames(path_);
}
