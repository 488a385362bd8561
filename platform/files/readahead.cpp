#include "platform/files/readahead.h"

#include "platform/files/namecodec.h"
#include "platform/files/regularfile.h"
#include "platform/files/systemcalls.h"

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
    const RegularFile::Opened opened = RegularFile::open(SystemCalls::real(), *encoded);
    if (opened.fd < 0)
        return;
    posix_fadvise(opened.fd, 0, 0, POSIX_FADV_WILLNEED);
    close(opened.fd);
}

} // namespace ReadAhead
