#include "platform/decode/tiffdecoder.h"

#include "platform/decode/profileconversion.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tiffio.h>

namespace TiffDecoder {

namespace {

// The file's bytes as libtiff reads a file: from memory, never written.
struct Source
{
    QByteArrayView bytes;
    toff_t at = 0;

    static Source &of(thandle_t handle) { return *static_cast<Source *>(handle); }

    static tmsize_t read(thandle_t handle, void *into, tmsize_t size)
    {
        Source &source = of(handle);
        const auto total = toff_t(source.bytes.size());
        const toff_t count = source.at < total ? std::min(toff_t(size), total - source.at) : 0;
        std::memcpy(into, source.bytes.data() + source.at, count);
        source.at += count;
        return tmsize_t(count);
    }
    static tmsize_t write(thandle_t, void *, tmsize_t) { return -1; }
    static toff_t seek(thandle_t handle, toff_t offset, int whence)
    {
        Source &source = of(handle);
        const toff_t base = whence == SEEK_CUR   ? source.at
                            : whence == SEEK_END ? toff_t(source.bytes.size())
                                                 : 0;
        source.at = base + offset;
        return source.at;
    }
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t handle) { return toff_t(of(handle).bytes.size()); }
    static int map(thandle_t handle, void **base, toff_t *size)
    {
        Source &source = of(handle);
        // libtiff only reads through the mapping of a file opened to read.
        *base = const_cast<char *>(source.bytes.data());
        *size = toff_t(source.bytes.size());
        return 1;
    }
    static void unmap(thandle_t, void *, toff_t) {}
};

// Errors and warnings are the decode's answer, never the terminal's.
int quiet(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

struct TiffClose
{
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};
struct OptionsFree
{
    void operator()(TIFFOpenOptions *options) const { TIFFOpenOptionsFree(options); }
};
struct ImageEnd
{
    void operator()(TIFFRGBAImage *image) const { TIFFRGBAImageEnd(image); }
};

// Keeps a CMYK page's samples as they are, four bytes a pixel, for its
// profile to convert, where libtiff would apply the plain formula.
void keepCmyk(TIFFRGBAImage *image, uint32_t *into, uint32_t, uint32_t, uint32_t width,
              uint32_t height, int32_t fromSkew, int32_t toSkew, unsigned char *samples)
{
    const int perPixel = image->samplesperpixel;
    const qsizetype skipped = qsizetype(fromSkew) * perPixel;
    for (; height > 0; --height) {
        for (uint32_t x = width; x > 0; --x) {
            std::memcpy(into, samples, 4);
            ++into;
            samples += perPixel;
        }
        into += toSkew;
        samples += skipped;
    }
}

QByteArrayView embeddedProfile(TIFF *tiff)
{
    uint32_t length = 0;
    void *data = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &data) != 1 || !data)
        return {};
    return QByteArrayView(static_cast<const char *>(data), qsizetype(length));
}

} // namespace

bool recognises(QByteArrayView head)
{
    return head.startsWith("II*\0") || head.startsWith("MM\0*") || head.startsWith("II+\0") ||
           head.startsWith("MM\0+");
}

std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes)
{
    if (!recognises(bytes.first(std::min<qsizetype>(bytes.size(), 4))))
        return std::nullopt;
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return std::nullopt;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(maxImageBytes));
    Source source{bytes};
    const std::unique_ptr<TIFF, TiffClose> tiff(
        TIFFClientOpenExt("picture", "r", &source, Source::read, Source::write, Source::seek,
                          Source::close, Source::size, Source::map, Source::unmap, options.get()));
    if (!tiff)
        return std::nullopt;

    char message[1024] = {};
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tiff.get(), message) ||
        !TIFFRGBAImageBegin(&image, tiff.get(), 1, message))
        return std::nullopt;
    const std::unique_ptr<TIFFRGBAImage, ImageEnd> begun(&image);
    const qint64 width = image.width;
    const qint64 height = image.height;
    if (width <= 0 || height <= 0 || width > maxImageBytes / 4 / height)
        return std::nullopt;
    // A page that is a damaged file's gets no picture, rather than a part.
    image.stoponerr = 1;
    // The rows as stored; the orientation is applied after, all eight of
    // them, where libtiff would only flip.
    image.req_orientation = image.orientation;
    const QByteArrayView icc = embeddedProfile(tiff.get());
    const bool cmyk = image.photometric == PHOTOMETRIC_SEPARATED && image.samplesperpixel >= 4 &&
                      image.bitspersample == 8 && image.isContig && image.alpha == 0 &&
                      !icc.isEmpty();
    if (cmyk)
        image.put.contig = keepCmyk;

    // The raster's pixels are R, G, B, A bytes in memory, transparency
    // premultiplied as libtiff gives it.
    QImage raster(int(width), int(height),
                  image.alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    if (raster.isNull())
        return std::nullopt;
    if (!TIFFRGBAImageGet(&image, reinterpret_cast<uint32_t *>(raster.bits()), image.width,
                          image.height))
        return std::nullopt;
    if (cmyk) {
        const QImage rgb = ProfileConversion::cmykToSRgb(
            raster.constBits(), raster.width(), raster.height(), raster.bytesPerLine(), icc);
        return NativePicture::finished(rgb, {}, image.orientation);
    }
    return NativePicture::finished(raster, icc, image.orientation);
}

} // namespace TiffDecoder
