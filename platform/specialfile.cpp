#include "platform/specialfile.h"

#include <QByteArray>
#include <QUrl>
#include <sys/stat.h>

namespace SpecialFile {

bool isNamedBy(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    // The path's own bytes: a name that is not valid UTF-8 is percent-encoded byte by byte.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    struct stat info = {};
    return stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

} // namespace SpecialFile
