#include "platform/web/pngreader.h"

#include <QColorSpace>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <libdeflate.h>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr QByteArrayView Signature("\x89PNG\r\n\x1a\n", 8);

// Threads that put the rows into the image.
constexpr qint64 MaxThreads = 4;

enum ColourType
{
    Grey = 0,
    Rgb = 2,
    Palette = 3,
    GreyAlpha = 4,
    Rgba = 6
};

quint32 bigEndian(const char *at)
{
    const auto byte = [at](int i) { return quint32(quint8(at[i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

int channelsOf(int colourType)
{
    switch (colourType) {
    case Grey:
    case Palette:
        return 1;
    case GreyAlpha:
        return 2;
    case Rgb:
        return 3;
    case Rgba:
        return 4;
    default:
        return 0;
    }
}

// What the chunks say, and the image data they carry, joined.
struct Parsed
{
    quint32 width = 0;
    quint32 height = 0;
    int colourType = 0;
    QByteArray data;
    // The palette's colours in the image's format; count is how many there are.
    std::array<quint32, 256> colours{};
    int count = 0;
    bool alpha = false;
    bool sRgb = false;
};

bool readHeader(QByteArrayView chunk, Parsed &parsed)
{
    if (chunk.size() != 13)
        return false;
    parsed.width = bigEndian(chunk.data());
    parsed.height = bigEndian(chunk.data() + 4);
    const int depth = quint8(chunk[8]);
    parsed.colourType = quint8(chunk[9]);
    const bool plain = chunk[10] == 0 && chunk[11] == 0 && chunk[12] == 0;
    return parsed.width > 0 && parsed.height > 0 && parsed.width <= 0x7fffffff &&
           parsed.height <= 0x7fffffff && depth == 8 && channelsOf(parsed.colourType) > 0 && plain;
}

bool readPalette(QByteArrayView chunk, Parsed &parsed)
{
    if (chunk.isEmpty() || chunk.size() % 3 != 0 || chunk.size() > qsizetype(3) * 256 ||
        parsed.count > 0)
        return false;
    parsed.count = int(chunk.size() / 3);
    for (qsizetype i = 0; i < parsed.count; ++i) {
        parsed.colours[size_t(i)] =
            qRgb(quint8(chunk[3 * i]), quint8(chunk[3 * i + 1]), quint8(chunk[3 * i + 2]));
    }
    return true;
}

bool readPaletteAlpha(QByteArrayView chunk, Parsed &parsed)
{
    if (chunk.size() > parsed.count)
        return false;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const QRgb colour = parsed.colours[size_t(i)];
        parsed.colours[size_t(i)] =
            qRgba(qRed(colour), qGreen(colour), qBlue(colour), quint8(chunk[i]));
    }
    parsed.alpha = true;
    return true;
}

// Whether a chunk is one the toolkit's reader draws the picture differently
// for (a colour profile or gamma, which it converts, or an orientation), or
// a critical chunk this does not know: the toolkit's reader decodes these.
bool changesThePicture(QByteArrayView type)
{
    static constexpr std::array<QByteArrayView, 5> Changing{"iCCP", "gAMA", "cHRM", "cICP", "eXIf"};
    const bool critical = (quint8(type[0]) & 0x20) == 0;
    return critical || std::find(Changing.begin(), Changing.end(), type) != Changing.end();
}

// Walks the chunks, each checked against its CRC; nothing for a file that
// is damaged, or that holds anything the toolkit's reader would draw
// differently from plain 8-bit samples in sRGB.
std::optional<Parsed> parse(QByteArrayView bytes)
{
    if (!bytes.startsWith(Signature))
        return std::nullopt;
    Parsed parsed;
    qsizetype at = Signature.size();
    bool header = false;
    // 0: no image data yet, 1: in it, 2: past it.
    int data = 0;
    parsed.data.reserve(bytes.size());
    while (bytes.size() - at >= 12) {
        const qint64 length = bigEndian(bytes.data() + at);
        if (length > bytes.size() - at - 12)
            return std::nullopt;
        const QByteArrayView typed = bytes.sliced(at + 4, 4 + qsizetype(length));
        const quint32 crc = bigEndian(bytes.data() + at + 8 + length);
        if (libdeflate_crc32(0, typed.data(), size_t(typed.size())) != crc)
            return std::nullopt;
        const QByteArrayView type = typed.first(4);
        const QByteArrayView chunk = typed.sliced(4);
        // A chunk's name is four letters.
        if (!std::all_of(type.begin(), type.end(),
                         [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
            return std::nullopt;
        at += 12 + qsizetype(length);
        if (!header) {
            if (type != "IHDR" || !readHeader(chunk, parsed))
                return std::nullopt;
            header = true;
            continue;
        }
        if (type == "IDAT") {
            if (data == 2)
                return std::nullopt;
            data = 1;
            parsed.data.append(chunk);
            continue;
        }
        if (data == 1)
            data = 2;
        if (type == "IEND")
            return data == 2 && (parsed.colourType != Palette || parsed.count > 0)
                       ? std::optional<Parsed>(std::move(parsed))
                       : std::nullopt;
        if (type == "PLTE") {
            // Only a palette picture takes its colours from it, but the
            // toolkit's reader refuses a bad one in any picture.
            if (data != 0 || parsed.colourType == Grey || parsed.colourType == GreyAlpha ||
                !readPalette(chunk, parsed))
                return std::nullopt;
        } else if (type == "tRNS") {
            if (parsed.colourType != Palette || data != 0 || !readPaletteAlpha(chunk, parsed))
                return std::nullopt;
        } else if (type == "sRGB") {
            // One, in its place, with a known rendering intent; the
            // toolkit's reader passes over any other.
            if (parsed.sRgb || parsed.count > 0 || data != 0 || chunk.size() != 1 ||
                quint8(chunk[0]) > 3)
                return std::nullopt;
            parsed.sRgb = true;
        } else if (changesThePicture(type)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int paeth(int left, int up, int upLeft)
{
    // The distances of left + up - upLeft from each of the three.
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// A pixel's samples side by side, one in each lane, widened so that the
// Paeth predictor's sums and distances fit.
using Lanes = std::int16_t __attribute__((vector_size(8)));

template <int Step> Lanes loadPixel(const uchar *at)
{
    return Lanes{at[0], at[1], at[2], std::int16_t(Step == 4 ? at[3] : 0)};
}

template <int Step> void storePixel(uchar *at, Lanes pixel)
{
    for (int c = 0; c < Step; ++c)
        at[c] = uchar(pixel[c]);
}

Lanes magnitude(Lanes value)
{
    const Lanes sign = value >> 15;
    return (value ^ sign) - sign;
}

Lanes paethLanes(Lanes left, Lanes up, Lanes upLeft)
{
    const Lanes toLeft = magnitude(up - upLeft);
    const Lanes toUp = magnitude(left - upLeft);
    const Lanes toUpLeft = magnitude(left + up - upLeft - upLeft);
    const Lanes takeLeft = (toLeft <= toUp) & (toLeft <= toUpLeft);
    const Lanes takeUp = ~takeLeft & (toUp <= toUpLeft);
    return (left & takeLeft) | (up & takeUp) | (upLeft & ~(takeLeft | takeUp));
}

// The average (3) or Paeth (4) filter undone for three or four samples a
// pixel, all samples of a pixel at once: the predictor of each pixel needs
// the one before it, so the pixels themselves go in turn.
template <int Step, int Filter>
void unfilterByPixel(uchar *row, const uchar *above, qsizetype length)
{
    Lanes left{};
    Lanes upLeft{};
    for (qsizetype x = 0; x < length; x += Step) {
        const Lanes up = loadPixel<Step>(above + x);
        const Lanes predicted =
            Filter == 3 ? Lanes((left + up) >> 1) : paethLanes(left, up, upLeft);
        left = (loadPixel<Step>(row + x) + predicted) & 0xff;
        storePixel<Step>(row + x, left);
        upLeft = up;
    }
}

// Undoes a row's filter in place, a pixel of Step bytes at a time, which
// leaves the compiler the bytes of a pixel to work on side by side; above is
// the row before, unfiltered, or zeros for the first.
template <int Step> bool unfilter(uchar *row, const uchar *above, qsizetype length, int filter)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (qsizetype x = Step; x < length; x += Step) {
            for (int c = 0; c < Step; ++c)
                row[x + c] = uchar(row[x + c] + row[x + c - Step]);
        }
        return true;
    case 2:
        for (qsizetype x = 0; x < length; ++x)
            row[x] = uchar(row[x] + above[x]);
        return true;
    case 3:
        if constexpr (Step >= 3) {
            unfilterByPixel<Step, 3>(row, above, length);
            return true;
        }
        for (int c = 0; c < Step; ++c)
            row[c] = uchar(row[c] + (above[c] >> 1));
        for (qsizetype x = Step; x < length; x += Step) {
            for (int c = 0; c < Step; ++c)
                row[x + c] = uchar(row[x + c] + ((row[x + c - Step] + above[x + c]) >> 1));
        }
        return true;
    case 4:
        if constexpr (Step >= 3) {
            unfilterByPixel<Step, 4>(row, above, length);
            return true;
        }
        for (int c = 0; c < Step; ++c)
            row[c] = uchar(row[c] + above[c]);
        for (qsizetype x = Step; x < length; x += Step) {
            for (int c = 0; c < Step; ++c) {
                row[x + c] =
                    uchar(row[x + c] + paeth(row[x + c - Step], above[x + c], above[x + c - Step]));
            }
        }
        return true;
    default:
        return false;
    }
}

bool unfilter(uchar *row, const uchar *above, qsizetype length, int step, int filter)
{
    switch (step) {
    case 1:
        return unfilter<1>(row, above, length, filter);
    case 2:
        return unfilter<2>(row, above, length, filter);
    case 3:
        return unfilter<3>(row, above, length, filter);
    default:
        return unfilter<4>(row, above, length, filter);
    }
}

bool indexesInPalette(const uchar *row, qsizetype length, int count)
{
    return std::all_of(row, row + length, [count](uchar index) { return index < count; });
}

bool hasAlpha(const Parsed &parsed)
{
    return parsed.colourType == GreyAlpha || parsed.colourType == Rgba ||
           (parsed.colourType == Palette && parsed.alpha);
}

// One unfiltered row into the image's scan line.
void convert(const uchar *row, qsizetype width, const Parsed &parsed, QRgb *line)
{
    switch (parsed.colourType) {
    case Grey:
        for (qsizetype x = 0; x < width; ++x)
            line[x] = qRgb(row[x], row[x], row[x]);
        break;
    case GreyAlpha:
        for (qsizetype x = 0; x < width; ++x)
            line[x] = qRgba(row[2 * x], row[2 * x], row[2 * x], row[2 * x + 1]);
        break;
    case Rgb:
        for (qsizetype x = 0; x < width; ++x)
            line[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        break;
    case Rgba:
        for (qsizetype x = 0; x < width; ++x)
            line[x] = qRgba(row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
        break;
    default:
        for (qsizetype x = 0; x < width; ++x)
            line[x] = parsed.colours[row[x]];
        break;
    }
}

struct DecompressorFree
{
    void operator()(libdeflate_decompressor *decompressor) const
    {
        libdeflate_free_decompressor(decompressor);
    }
};

} // namespace

std::optional<QImage> PngReader::read(QByteArrayView bytes, qint64 maxImageBytes)
{
    const std::optional<Parsed> parsed = parse(bytes);
    if (!parsed)
        return std::nullopt;
    const qint64 width = parsed->width;
    const qint64 height = parsed->height;
    if (width * height > maxImageBytes / 4)
        return std::nullopt;
    const int step = channelsOf(parsed->colourType);
    const qsizetype rowBytes = qsizetype(width) * step;
    QByteArray raw(qsizetype(height) * (rowBytes + 1), Qt::Uninitialized);
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    // The image data must fill its rows exactly.
    if (!decompressor ||
        libdeflate_zlib_decompress(decompressor.get(), parsed->data.constData(),
                                   size_t(parsed->data.size()), raw.data(), size_t(raw.size()),
                                   nullptr) != LIBDEFLATE_SUCCESS)
        return std::nullopt;

    // Each row's filter reads the row before, so they are undone in turn,
    // in place.
    uchar *const rows = reinterpret_cast<uchar *>(raw.data());
    const QByteArray zeros(rowBytes, '\0');
    const auto *above = reinterpret_cast<const uchar *>(zeros.constData());
    for (qint64 y = 0; y < height; ++y) {
        uchar *const row = rows + y * (rowBytes + 1) + 1;
        if (!unfilter(row, above, rowBytes, step, row[-1]))
            return std::nullopt;
        if (parsed->colourType == Palette && !indexesInPalette(row, rowBytes, parsed->count))
            return std::nullopt;
        above = row;
    }
    QImage image(int(width), int(height),
                 hasAlpha(*parsed) ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    // The rows then go into the image side by side: most of that time is
    // the system's, giving the image its memory.
    const int parts = int(std::clamp<qint64>(height / 64, 1, MaxThreads));
    const auto convertPart = [&](int part) {
        for (qint64 y = height * part / parts; y < height * (part + 1) / parts; ++y) {
            convert(rows + y * (rowBytes + 1) + 1, qsizetype(width), *parsed,
                    reinterpret_cast<QRgb *>(image.scanLine(int(y))));
        }
    };
    {
        std::vector<std::jthread> helpers;
        int part = 1;
        try {
            for (; part < parts; ++part)
                helpers.emplace_back(convertPart, part);
        } catch (const std::system_error &) {
            // No thread to be had: this one does the rest.
            for (; part < parts; ++part)
                convertPart(part);
        }
        convertPart(0);
    }
    if (parsed->sRgb)
        image.setColorSpace(QColorSpace::SRgb);
    return image;
}
