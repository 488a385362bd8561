/*
 * Opens through the caller's SystemCalls, then lets fstat on the new descriptor decide, so each
 * return without a regular file leaves nothing open.
 */
#include "platform/files/regularfile.h"

#include "platform/files/systemcalls.h"

#include <cerrno>
#include <fcntl.h>

namespace RegularFile {

namespace {

template <typename Call> int retried(Call call)
{
    for (;;) {
        const int result = call();
        // errno has a meaning only after a negative result, so the result is tested first.
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

} // namespace

Opened open(SystemCalls &calls, const QByteArray &path)
{
    Opened opened;
    const int fd = retried([&] {
        return calls.open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
    });
    if (fd < 0) {
        opened.error = errno;
        return opened;
    }
    if (retried([&] { return calls.fstat(fd, &opened.info); }) != 0) {
        // Saved before close, which may change errno.
        opened.error = errno;
        calls.close(fd);
        return opened;
    }
    if (!S_ISREG(opened.info.st_mode)) {
        calls.close(fd);
        return opened;
    }
    opened.fd = fd;
    return opened;
}

} // namespace RegularFile
