#include "platform/decode/picturedecode.h"

#include "platform/decode/nativeformats.h"
#include "platform/decode/picturepage.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether a PNG's chunks reach its end chunk.
bool isWholePng(const QByteArray &bytes)
{
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const auto byte = [&bytes](qsizetype i) { return quint32(quint8(bytes[i])); };
        const quint32 length =
            byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (bytes.mid(at + 4, 4) == "IEND")
            return true;
        if (length > quint32(bytes.size()))
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

// Whether a JPEG's tail holds its end marker, which its coded data cannot
// hold (every 0xff there is followed by 0x00 or a restart marker).
bool isWholeJpeg(const QByteArray &bytes)
{
    constexpr qsizetype Tail = qsizetype(64) * 1024;
    return bytes.right(Tail).contains("\xff\xd9");
}

// A format the preview decodes. The image readers report a file cut short
// on the terminal, so such a file is left to the engine, which shows as much
// of it as there is; so is any format not listed here.
struct Format
{
    // The file's first bytes.
    QByteArrayView signature;
    // The toolkit's name for its reader.
    const char *reader = nullptr;
    // Whether a file goes on to its end.
    bool (*whole)(const QByteArray &bytes) = nullptr;
    // Whether the reader decodes straight to a fraction of the picture's
    // size, far faster than whole; other formats decode whole and are
    // shrunk after.
    bool scalesWhileReading = false;
};

const std::array Formats = {
    Format{QByteArrayView("\x89PNG\r\n\x1a\n", 8), "png", isWholePng, false},
    Format{QByteArrayView("\xff\xd8\xff", 3), "jpeg", isWholeJpeg, true},
};

const Format *formatOf(const QByteArray &bytes)
{
    const auto found = std::find_if(Formats.begin(), Formats.end(), [&bytes](const Format &f) {
        return bytes.startsWith(f.signature);
    });
    return found == Formats.end() ? nullptr : &*found;
}

// The most an image may take, as the toolkit's readers in the cell allow it.
qint64 maxImageBytes()
{
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? qint64(megabytes) << 20 : std::numeric_limits<qint64>::max();
}

// The picture scaled into its place, in the format the preview draws.
DecodedPicture fitted(QImage image, QRect placement, QSize size)
{
    // Pictures are shown in sRGB, as the engine shows them on a screen with
    // no profile of its own; one with no colour space is taken as sRGB.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    // In the format drawn first: the toolkit scales only these two on its
    // quick road.
    const QImage::Format drawn =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    image.convertTo(drawn);
    if (image.size() != placement.size())
        image = image.scaled(placement.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return DecodedPicture{image, placement, size};
}

// A picture of a format the engine cannot show, laid out as the engine lays
// out any picture.
std::optional<DecodedPicture> native(const QByteArray &bytes, QSize view, qreal devicePixelRatio)
{
    std::optional<NativePicture> picture = NativeFormats::decode(bytes, maxImageBytes());
    if (!picture)
        return std::nullopt;
    const QRect placement = PicturePage::placement(picture->size, view, devicePixelRatio);
    if (placement.isEmpty())
        return std::nullopt;
    return fitted(std::move(picture->image), placement, picture->size);
}

} // namespace

PictureDecode::PictureDecode(QSize view, qreal devicePixelRatio)
    : view_(view), devicePixelRatio_(devicePixelRatio)
{
}

std::optional<DecodedPicture> PictureDecode::read(int fd) const
{
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxBytes)
        return std::nullopt;
    QByteArray content(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t count =
            pread(fd, content.data() + done, size_t(content.size() - done), off_t(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += count;
    }
    // A file that shrank while read is decoded as far as it goes, as the
    // engine would; one that grew is not read past its size when opened.
    content.truncate(done);
    return decode(content);
}

std::optional<DecodedPicture> PictureDecode::decode(const QByteArray &bytes) const
{
    const Format *format = formatOf(bytes);
    if (format == nullptr)
        return native(bytes, view_, devicePixelRatio_);
    if (!format->whole(bytes))
        return std::nullopt;
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format->reader);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return std::nullopt;
    // The engine turns the picture by its EXIF orientation before it fits it.
    const bool transposed =
        reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = transposed ? stored.transposed() : stored;
    const QRect placement = PicturePage::placement(shown, view_, devicePixelRatio_);
    if (placement.isEmpty())
        return std::nullopt;
    if (format->scalesWhileReading && placement.width() < shown.width())
        reader.setScaledSize(transposed ? placement.size().transposed() : placement.size());
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return fitted(std::move(image), placement, shown);
}
