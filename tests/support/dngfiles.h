#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>
#include <cmath>

// Small DNG files put together tag by tag, for a camera's file with an
// embedded preview of a chosen size, which no tool in Debian writes: the
// sensor's data as linear RGB of a picture (a DNG's LinearRaw, in the
// colours of sRGB's primaries under D65), or as a sensor's mosaic of it
// (red, green and blue in the Bayer order RGGB), and the preview as a JPEG
// of it, turned by an orientation tag, little-endian.
namespace DngFiles {

struct Entry
{
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    // The value's bytes, little-endian; over four, they lie after the
    // directory.
    QByteArray value;
};

enum Type : quint16
{
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SRational = 10
};

template <typename T> QByteArray little(T value)
{
    const T stored = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&stored), sizeof stored);
}

inline Entry shorts(quint16 tag, const QList<quint16> &values)
{
    QByteArray bytes;
    for (const quint16 value : values)
        bytes += little(value);
    return {tag, Short, quint32(values.size()), bytes};
}

inline Entry longs(quint16 tag, const QList<quint32> &values)
{
    QByteArray bytes;
    for (const quint32 value : values)
        bytes += little(value);
    return {tag, Long, quint32(values.size()), bytes};
}

inline Entry text(quint16 tag, const QByteArray &value)
{
    return {tag, Ascii, quint32(value.size() + 1), value + '\0'};
}

inline Entry rationals(quint16 tag, Type type, const QList<double> &values)
{
    QByteArray bytes;
    for (const double value : values)
        bytes += little(qint32(std::lround(value * 10000))) + little(quint32(10000));
    return {tag, type, quint32(values.size()), bytes};
}

// A directory at offset at: its entries in order of their tags, the next
// directory's offset (none), then the values that do not fit an entry.
inline QByteArray directory(const QList<Entry> &entries, quint32 at)
{
    const auto overflowAt = quint32(at + 2 + 12 * entries.size() + 4);
    QByteArray head = little(quint16(entries.size()));
    QByteArray overflow;
    for (const Entry &entry : entries) {
        head += little(entry.tag) + little(entry.type) + little(entry.count);
        if (entry.value.size() <= 4) {
            head += entry.value.leftJustified(4, '\0');
        } else {
            head += little(quint32(overflowAt + overflow.size()));
            overflow += entry.value;
            if (overflow.size() % 2 != 0)
                overflow += '\0';
        }
    }
    return head + little(quint32(0)) + overflow;
}

inline double linear(int encoded)
{
    const double v = encoded / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

enum class Sensor
{
    LinearRgb,
    Mosaic
};

// A DNG of picture's pixels, with preview (if any) as its JPEG preview and
// the orientation tag (1 to 8) of the camera that held it.
inline QByteArray dng(const QImage &picture, const QImage &preview, quint16 orientation,
                      Sensor sensorKind = Sensor::LinearRgb)
{
    const bool mosaic = sensorKind == Sensor::Mosaic;
    QByteArray pixels;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *row = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                // The mosaic keeps red on even rows' even columns, blue on
                // odd rows' odd ones, and green elsewhere.
                const int kept = y % 2 == 0 ? (x % 2 == 0 ? 0 : 1) : (x % 2 == 0 ? 1 : 2);
                if (!mosaic || channel == kept)
                    pixels += little(quint16(std::lround(linear(row[x * 3 + channel]) * 65535)));
            }
        }
    }
    const quint16 samples = mosaic ? 1 : 3;
    QByteArray jpeg;
    if (!preview.isNull()) {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(95);
        writer.write(preview);
    }
    const auto width = quint32(picture.width());
    const auto height = quint32(picture.height());
    // The directories first, as cameras write them, then the sensor's data
    // and the preview.
    const auto sensor = [&](quint32 at, quint32 pixelsAt) {
        QList<Entry> entries = {
            longs(254, {0}), longs(256, {width}), longs(257, {height}),
            mosaic ? shorts(258, {16}) : shorts(258, {16, 16, 16}), shorts(259, {1}),
            // A colour filter array, or LinearRaw.
            shorts(262, {quint16(mosaic ? 32803 : 34892)}), longs(273, {pixelsAt}),
            shorts(277, {samples}), longs(278, {height}), longs(279, {quint32(pixels.size())}),
            shorts(284, {1})};
        if (mosaic)
            entries += {shorts(33421, {2, 2}), {33422, Byte, 4, QByteArray("\0\1\1\2", 4)}};
        entries += longs(50717, {65535});
        return directory(entries, at);
    };
    const auto first = [&](quint32 sensorAt, quint32 jpegAt) {
        QList<Entry> entries = {longs(254, {1})};
        if (!jpeg.isEmpty())
            entries += {longs(256, {quint32(preview.width())}),
                        longs(257, {quint32(preview.height())}), shorts(258, {8, 8, 8}),
                        // JPEG-coded YCbCr.
                        shorts(259, {7}), shorts(262, {6})};
        entries += {text(271, "Lumora"), text(272, "Test")};
        if (!jpeg.isEmpty())
            entries += longs(273, {jpegAt});
        entries += shorts(274, {orientation});
        if (!jpeg.isEmpty())
            entries += {shorts(277, {3}), longs(278, {quint32(preview.height())}),
                        longs(279, {quint32(jpeg.size())})};
        entries += {
            longs(330, {sensorAt}),
            {50706, Byte, 4, QByteArray("\1\4\0\0", 4)},
            text(50708, "Lumora Test"),
            // From XYZ to linear sRGB, so that the sensor's data are sRGB's.
            rationals(50721, SRational,
                      {3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570}),
            rationals(50728, Rational, {1, 1, 1}),
            // D65.
            shorts(50778, {21}),
        };
        return directory(entries, 8);
    };
    const auto sensorAt = quint32(8 + first(0, 0).size());
    const auto pixelsAt = quint32(sensorAt + sensor(0, 0).size());
    const auto jpegAt = quint32(pixelsAt + pixels.size());
    return QByteArray("II*\0", 4) + little(quint32(8)) + first(sensorAt, jpegAt) +
           sensor(sensorAt, pixelsAt) + pixels + jpeg;
}

} // namespace DngFiles
