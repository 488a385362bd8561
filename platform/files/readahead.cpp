#include "platform/files/readahead.h"

#include "platform/files/namecodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReadAhead {

void hint(const QString &path)
{
    const std::optional<QByteArray> encoded = NameCodec::encode(path);
    if (!encoded)
        return;
    struct stat info = {};
    // Decided from the metadata first, so a FIFO or device is never opened.
    if (stat(encoded->constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const int fd = open(encoded->constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened = {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode))
        posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    close(fd);
}

} // namespace ReadAhead
