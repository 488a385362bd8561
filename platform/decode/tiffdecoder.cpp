#include "platform/decode/tiffdecoder.h"

#include "platform/decode/decodethreads.h"
#include "platform/decode/profileconversion.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <tiffio.h>
#include <vector>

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

using OpenTiff = std::unique_ptr<TIFF, TiffClose>;

OpenTiff open(Source &source, TIFFOpenOptions *options)
{
    return OpenTiff(TIFFClientOpenExt("picture", "r", &source, Source::read, Source::write,
                                      Source::seek, Source::close, Source::size, Source::map,
                                      Source::unmap, options));
}

// How many threads decode a page's strips side by side: never more than
// there are strips.
int stripThreads(uint32_t strips)
{
    return int(std::min<qint64>(DecodeThreads::available(), std::max<uint32_t>(strips, 1)));
}

// The first page of the commonest TIFF, 8-bit RGB in strips, decoded strip
// by strip on several threads, each over a handle of its own, since every
// strip is compressed by itself; nothing for any other page, for which the
// general road is taken, and a null image for a page that does not decode.
std::optional<QImage> stripsSideBySide(TIFF *tiff, QByteArrayView bytes, TIFFOpenOptions *options,
                                       qint64 maxImageBytes)
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t planar = 0;
    uint16_t photometric = 0;
    uint32_t rowsPerStrip = 0;
    if (TIFFIsTiled(tiff) || TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1 ||
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1 ||
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits) != 1 ||
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1 ||
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar) != 1 ||
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) != 1)
        return std::nullopt;
    const uint32_t strips = TIFFNumberOfStrips(tiff);
    if (photometric != PHOTOMETRIC_RGB || bits != 8 || samples != 3 ||
        planar != PLANARCONFIG_CONTIG || rowsPerStrip == 0 || strips < 2 || width == 0 ||
        height == 0 || qint64(width) > maxImageBytes / 4 / qint64(height) ||
        TIFFScanlineSize64(tiff) != uint64_t(width) * 3)
        return std::nullopt;
    QImage raster(int(width), int(height), QImage::Format_RGBX8888);
    if (raster.isNull())
        return QImage();

    const int threads = stripThreads(strips);
    std::vector<Source> sources(std::size_t(threads), Source{bytes});
    std::vector<OpenTiff> handles;
    for (Source &source : sources) {
        handles.push_back(open(source, options));
        if (!handles.back())
            return QImage();
    }
    // Taken once: the threads write their own rows through it.
    uchar *const pixels = raster.bits();
    const qsizetype stride = raster.bytesPerLine();
    std::atomic<bool> failed = false;
    const auto decode = [&](int first) {
        TIFF *own = handles.at(std::size_t(first)).get();
        std::vector<unsigned char> strip(std::size_t(TIFFStripSize64(own)));
        for (uint32_t s = uint32_t(first); s < strips && !failed; s += uint32_t(threads)) {
            const uint32_t top = s * rowsPerStrip;
            const uint32_t rows = std::min(rowsPerStrip, height - top);
            const tmsize_t wanted = tmsize_t(rows) * tmsize_t(width) * 3;
            if (TIFFReadEncodedStrip(own, s, strip.data(), wanted) != wanted) {
                failed = true;
                return;
            }
            for (uint32_t row = 0; row < rows; ++row) {
                const unsigned char *from = strip.data() + std::size_t(row) * width * 3;
                uchar *into = pixels + qsizetype(top + row) * stride;
                for (uint32_t x = 0; x < width; ++x, from += 3, into += 4) {
                    into[0] = from[0];
                    into[1] = from[1];
                    into[2] = from[2];
                    into[3] = 0xff;
                }
            }
        }
    };
    std::vector<std::jthread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(decode, t);
    decode(0);
    helpers.clear();
    return failed ? QImage() : raster;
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
    const OpenTiff tiff = open(source, options.get());
    if (!tiff)
        return std::nullopt;
    if (const std::optional<QImage> fast =
            stripsSideBySide(tiff.get(), bytes, options.get(), maxImageBytes)) {
        if (fast->isNull())
            return std::nullopt;
        uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
        return NativePicture::finished(*fast, embeddedProfile(tiff.get()), orientation);
    }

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
