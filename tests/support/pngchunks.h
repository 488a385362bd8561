#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

// PNG files put together chunk by chunk, for files no encoder writes.
namespace PngChunks {

inline quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value)
{
    const quint32 stored = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&stored), 4);
}

inline QByteArray chunk(QByteArrayView type, const QByteArray &data)
{
    const QByteArray typed = type.toByteArray() + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

// The signature and header of a picture of width x height, eight bits a
// sample, of the given colour type (0 grey, 2 RGB, 3 palette, 6 RGBA).
inline QByteArray start(quint32 width, quint32 height, char colourType)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", bigEndian(width) + bigEndian(height) + QByteArray(1, 8) +
                             QByteArray(1, colourType) + QByteArray(3, '\0'));
}

inline QByteArray end()
{
    return chunk("IEND", {});
}

} // namespace PngChunks
