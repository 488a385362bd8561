/*
 * Decides whether a local path holds a picture, and gives regular files an identity that can be
 * compared and hashed. isPicture goes from cheap to costly: the name's ending, then the metadata
 * through identify, and only then an open for the first 12 bytes. Nothing is kept between calls,
 * so an answer describes the file only as it was when asked.
 */
#include "platform/files/picturefile.h"

#include "platform/files/regularfile.h"
#include "platform/files/systemcalls.h"

#include <QHashFunctions>
#include <QUrl>
#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PictureFile {

namespace {

bool hasPictureName(const QByteArray &path)
{
    const qsizetype dot = path.lastIndexOf('.');
    // In /pics.d/photo the last dot belongs to a folder, so the name has no extension.
    if (dot < 0 || path.indexOf('/', dot) >= 0)
        return false;
    const QByteArray extension = path.mid(dot + 1).toLower();
    static constexpr std::array<const char *, 11> known{
        "jpg", "jpeg", "jpe", "jfif", "pjpeg", "pjp", "png", "gif", "webp", "bmp", "ico"};
    for (const char *name : known) {
        if (extension == name)
            return true;
    }
    return false;
}

bool hasPictureSignature(const QByteArray &head)
{
    // Bytes 4 to 7 of a RIFF header hold a size and are skipped.
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n") ||
           head.startsWith("GIF87a") || head.startsWith("GIF89a") ||
           (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") || head.startsWith("BM") ||
           head.startsWith(QByteArrayView("\0\0\1\0", 4));
}

} // namespace

QByteArray localPath(const QUrl &url)
{
    if (!url.isLocalFile() || !url.host().isEmpty())
        return {};
    // Escapes become raw bytes without passing through text, so %FF stays the byte 0xFF though it
    // is not valid UTF-8.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

size_t qHash(const Identity &identity, size_t seed)
{
    return qHashMulti(seed, identity.device, identity.inode, identity.size, identity.modifiedNs,
                      identity.changedNs);
}

std::optional<Identity> identityOf(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    const auto ns = [](timespec time) {
        return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    return Identity{info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim)};
}

std::optional<Identity> identify(const QByteArray &path)
{
    struct stat info = {};
    if (path.isEmpty() || stat(path.constData(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

bool isPicture(const QByteArray &path)
{
    if (!hasPictureName(path) || !identify(path))
        return false;
    const RegularFile::Opened opened = RegularFile::open(SystemCalls::real(), path);
    if (opened.fd < 0)
        return false;
    QByteArray head(12, '\0');
    const ssize_t count = read(opened.fd, head.data(), head.size());
    close(opened.fd);
    if (count <= 0)
        return false;
    // Without the cut, a three-byte file 00 00 01 would borrow a zero from the buffer and match a
    // four-byte signature.
    head.truncate(count);
    return hasPictureSignature(head);
}

} // namespace PictureFile
