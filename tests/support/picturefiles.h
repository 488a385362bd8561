#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtEndian>

// A JPEG of picture whose EXIF block tells viewers to turn it as
// orientation says (1 to 8, as the EXIF tag counts them).
inline QByteArray jpegWithOrientation(const QImage &picture, quint16 orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);

    // "Exif", a little-endian TIFF header and one IFD holding the
    // orientation tag alone.
    QByteArray exif("Exif\0\0II\x2a\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
    exif.append(char(orientation & 0xff)).append(char(orientation >> 8));
    exif.append(QByteArray(6, '\0'));
    QByteArray segment("\xff\xe1", 2);
    const quint16 length = qToBigEndian(quint16(exif.size() + 2));
    segment.append(reinterpret_cast<const char *>(&length), 2).append(exif);
    // Right after the start-of-image marker.
    return jpeg.insert(2, segment);
}
