/*
 * Tells what a file address names through stat, and where it really lies through realpath. An
 * address with no local path, or one that stat fails on, counts as neither special nor a folder.
 */
#include "platform/files/filekind.h"

#include "platform/files/picturefile.h"

#include <QByteArray>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

std::optional<mode_t> modeOf(const QUrl &url)
{
    const QByteArray path = PictureFile::localPath(url);
    struct stat info = {};
    // stat follows links, so a link to a FIFO gives the FIFO's mode.
    if (path.isEmpty() || stat(path.constData(), &info) != 0)
        return std::nullopt;
    return info.st_mode;
}

} // namespace

namespace FileKind {

bool isSpecial(const QUrl &url)
{
    const std::optional<mode_t> mode = modeOf(url);
    return mode && !S_ISREG(*mode) && !S_ISDIR(*mode);
}

bool isFolder(const QUrl &url)
{
    const std::optional<mode_t> mode = modeOf(url);
    return mode && S_ISDIR(*mode);
}

QByteArray realPath(const QUrl &url)
{
    const QByteArray path = PictureFile::localPath(url);
    if (path.isEmpty())
        return {};
    // Given a null buffer, realpath allocates the result, which must go back through free.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.constData(), nullptr),
                                                           &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

} // namespace FileKind
