#include "platform/decode/rawdecoder.h"

#include "platform/decode/wholefile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <libraw/libraw.h>
#include <memory>

namespace RawDecoder {

namespace {

// The signatures of the raw formats that are not TIFF inside, with where in
// the file each stands.
struct Signature
{
    qsizetype at = 0;
    QByteArrayView bytes;
};

const std::array Signatures = {
    Signature{6, "HEAPCCDR"},   // Canon CRW
    Signature{0, "FUJIFILM"},   // Fujifilm RAF
    Signature{4, "ftypcrx "},   // Canon CR3
    Signature{0, "IIRO"},       // Olympus ORF
    Signature{0, "IIRS"},       // Olympus ORF
    Signature{0, "MMOR"},       // Olympus ORF
    Signature{0, {"IIU\0", 4}}, // Panasonic RW2
    Signature{0, "FOVb"},       // Sigma X3F
    Signature{0, {"\0MRM", 4}}, // Minolta MRW
};

// LibRaw prints what it finds wrong through callbacks it installs by
// default; without them a fault is only its answer.
std::unique_ptr<LibRaw> quietLibRaw()
{
    return std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK |
                                    LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
}

bool open(LibRaw &raw, QByteArrayView bytes)
{
    // LibRaw reads the buffer and never writes it.
    return raw.open_buffer(const_cast<char *>(bytes.data()), size_t(bytes.size())) ==
           LIBRAW_SUCCESS;
}

// LibRaw's flip, its three bits (mirror across, mirror down, transpose
// first), as the orientation tag of the same turn.
int orientationOf(int flip)
{
    constexpr std::array<int, 8> Tags = {1, 2, 4, 3, 5, 8, 6, 7};
    return flip >= 0 && flip < int(Tags.size()) ? Tags[std::size_t(flip)] : 1;
}

bool within(qint64 width, qint64 height, qint64 maxImageBytes)
{
    return width > 0 && height > 0 && width <= maxImageBytes / 4 / height;
}

// The embedded JPEG preview, where it is whole, decodes, and has both sides
// at least nine tenths of the picture's as stored: then it is the picture,
// as the camera showed it, at the cost of a JPEG's decode.
std::optional<NativePicture> preview(LibRaw &raw, qint64 maxImageBytes, QSize fitIn)
{
    const libraw_thumbnail_t &thumbnail = raw.imgdata.thumbnail;
    const qint64 width = raw.imgdata.sizes.width;
    const qint64 height = raw.imgdata.sizes.height;
    const auto largeEnough = [&](qint64 w, qint64 h) {
        return w * 10 >= width * 9 && h * 10 >= height * 9;
    };
    if (!largeEnough(thumbnail.twidth, thumbnail.theight) || raw.unpack_thumb() != LIBRAW_SUCCESS ||
        thumbnail.tformat != LIBRAW_THUMBNAIL_JPEG || thumbnail.thumb == nullptr)
        return std::nullopt;
    const QByteArray jpeg = QByteArray::fromRawData(thumbnail.thumb, qsizetype(thumbnail.tlength));
    // The JPEG reader reports a preview cut short on the terminal.
    if (!WholeFile::isWholeJpeg(jpeg))
        return std::nullopt;
    QBuffer device;
    device.setData(jpeg);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "jpeg");
    reader.setDecideFormatFromContent(false);
    // The raw file's own orientation is the camera's, the preview's none.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!largeEnough(size.width(), size.height()) ||
        !within(size.width(), size.height(), maxImageBytes))
        return std::nullopt;
    const int orientation = orientationOf(raw.imgdata.sizes.flip);
    // Orientations 5 to 8 turn the picture a quarter.
    const bool transposed = orientation >= 5;
    const QSize shown = transposed ? size.transposed() : size;
    if (fitIn.isValid() && (shown.width() > fitIn.width() || shown.height() > fitIn.height())) {
        const QSize fitted = shown.scaled(fitIn, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(transposed ? fitted.transposed() : fitted);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QByteArray icc =
        image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    return NativePicture::finished(image, icc, orientation, shown);
}

struct ImageFree
{
    void operator()(libraw_processed_image_t *image) const { LibRaw::dcraw_clear_mem(image); }
};

// The size of the picture LibRaw develops from the bytes, turned as the
// camera held it; asked of a LibRaw of its own, which the answer leaves
// unfit to develop.
QSize developedSize(QByteArrayView bytes)
{
    const std::unique_ptr<LibRaw> raw = quietLibRaw();
    if (!open(*raw, bytes))
        return {};
    // The flip's third bit transposes.
    const bool transposed = (raw->imgdata.sizes.flip & 4) != 0;
    if (raw->adjust_sizes_info_only() != LIBRAW_SUCCESS)
        return {};
    const QSize stored(raw->imgdata.sizes.width, raw->imgdata.sizes.height);
    return transposed ? stored.transposed() : stored;
}

// The picture developed from the sensor's data: the camera's white balance,
// sRGB, 8 bits, turned as the camera held it. Where it is drawn at half its
// size or less, each square of four of the sensor's pixels gives one, which
// takes a fraction of the time the colours' interpolation takes.
std::optional<NativePicture> developed(LibRaw &raw, QByteArrayView bytes, qint64 maxImageBytes,
                                       QSize fitIn)
{
    if (!within(raw.imgdata.sizes.width, raw.imgdata.sizes.height, maxImageBytes))
        return std::nullopt;
    libraw_output_params_t &params = raw.imgdata.params;
    params.use_camera_wb = 1;
    params.output_color = 1;
    params.output_bps = 8;
    QSize size;
    if (fitIn.isValid()) {
        const QSize whole = developedSize(bytes);
        if (whole.width() >= 2 * fitIn.width() || whole.height() >= 2 * fitIn.height()) {
            params.half_size = 1;
            size = whole;
        }
    }
    if (raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS)
        return std::nullopt;
    int error = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, ImageFree> image(
        raw.dcraw_make_mem_image(&error));
    if (!image || error != LIBRAW_SUCCESS || image->type != LIBRAW_IMAGE_BITMAP ||
        image->bits != 8 || (image->colors != 3 && image->colors != 1) ||
        !within(image->width, image->height, maxImageBytes))
        return std::nullopt;
    const int perPixel = image->colors;
    const QImage view(image->data, image->width, image->height, qsizetype(image->width) * perPixel,
                      perPixel == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    // Copied out of LibRaw's memory before it is freed; LibRaw has turned
    // the picture already.
    return NativePicture::finished(view.copy(), {}, 1, size);
}

} // namespace

bool recognises(QByteArrayView head)
{
    return std::any_of(Signatures.begin(), Signatures.end(), [head](const Signature &s) {
        return head.size() >= s.at + s.bytes.size() && head.sliced(s.at, s.bytes.size()) == s.bytes;
    });
}

std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes, QSize fitIn)
{
    const std::unique_ptr<LibRaw> raw = quietLibRaw();
    if (!open(*raw, bytes))
        return std::nullopt;
    if (std::optional<NativePicture> shown = preview(*raw, maxImageBytes, fitIn))
        return shown;
    return developed(*raw, bytes, maxImageBytes, fitIn);
}

} // namespace RawDecoder
