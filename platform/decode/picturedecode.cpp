#include "platform/decode/picturedecode.h"

#include "platform/decode/nativeformats.h"
#include "platform/decode/picturepage.h"
#include "platform/decode/wholefile.h"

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

// A PNG whose preview would be its default image, which an animation need
// not show at all, gets none.
bool isWholeStillPng(QByteArrayView bytes)
{
    return WholeFile::isWholePng(bytes) && !WholeFile::isAnimatedPng(bytes);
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
    // Whether a file goes on to its end (and stands for one picture).
    bool (*whole)(QByteArrayView bytes) = nullptr;
    // Whether the reader decodes straight to a fraction of the picture's
    // size, far faster than whole; other formats decode whole and are
    // shrunk after.
    bool scalesWhileReading = false;
};

const std::array Formats = {
    Format{QByteArrayView("\x89PNG\r\n\x1a\n", 8), "png", isWholeStillPng, false},
    Format{QByteArrayView("\xff\xd8\xff", 3), "jpeg", WholeFile::isWholeJpeg, true},
    Format{QByteArrayView("GIF87a"), "gif", WholeFile::isWholeGif, false},
    Format{QByteArrayView("GIF89a"), "gif", WholeFile::isWholeGif, false},
    Format{QByteArrayView("RIFF"), "webp", WholeFile::isWholeWebp, false},
    Format{QByteArrayView("BM"), "bmp", WholeFile::isWholeBmp, false},
    Format{QByteArrayView("\0\0\1\0", 4), "ico", WholeFile::isWholeIco, false},
};

// The engine shows an icon file's largest picture; the reader starts at
// its first.
void pickLargest(QImageReader &reader)
{
    int largest = 0;
    qint64 largestArea = -1;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QSize size = reader.size();
        const qint64 area = qint64(size.width()) * size.height();
        if (area > largestArea) {
            largest = i;
            largestArea = area;
        }
    }
    reader.jumpToImage(largest);
}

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
std::optional<DecodedPicture> native(const QByteArray &bytes, QSize view, qreal devicePixelRatio,
                                     NativeFormats::Kind named)
{
    // No picture is drawn larger than the view, in device pixels, unless it
    // is smaller than that itself.
    const QSize fitIn = (QSizeF(view) * devicePixelRatio).toSize();
    std::optional<NativePicture> picture =
        NativeFormats::decode(bytes, maxImageBytes(), named, fitIn);
    if (!picture)
        return std::nullopt;
    const QRect placement = PicturePage::placement(picture->size, view, devicePixelRatio);
    if (placement.isEmpty())
        return std::nullopt;
    return fitted(std::move(picture->image), placement, picture->size);
}

} // namespace

PictureDecode::PictureDecode(QSize view, qreal devicePixelRatio, NativeFormats::Kind named)
    : view_(view), devicePixelRatio_(devicePixelRatio), named_(named)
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
        return native(bytes, view_, devicePixelRatio_, named_);
    if (!format->whole(bytes))
        return std::nullopt;
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, format->reader);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    if (reader.imageCount() > 1 && qstrcmp(format->reader, "ico") == 0)
        pickLargest(reader);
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
