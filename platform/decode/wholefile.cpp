#include "platform/decode/wholefile.h"

#include <QtEndian>
#include <cstdlib>
#include <functional>

namespace WholeFile {

namespace {

quint8 byteAt(QByteArrayView bytes, qsizetype at)
{
    return quint8(bytes[at]);
}

quint32 bigEndian32(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}

quint32 littleEndian32(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

quint16 littleEndian16(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

// Calls visit with each PNG chunk's type in turn until it answers false;
// whether the walk stopped at a chunk that lies whole in the file.
bool walkPng(QByteArrayView bytes, const std::function<bool(QByteArrayView)> &visit)
{
    constexpr qsizetype Signature = 8;
    // The length, the type and the check around a chunk's data.
    constexpr qsizetype Frame = 12;
    if (!bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", Signature)))
        return false;
    qsizetype at = Signature;
    while (at + Frame <= bytes.size()) {
        const quint32 length = bigEndian32(bytes, at);
        if (length > quint64(bytes.size() - at - Frame))
            return false;
        if (!visit(bytes.sliced(at + 4, 4)))
            return true;
        at += Frame + qsizetype(length);
    }
    return false;
}

bool isRestart(quint8 marker)
{
    return marker >= 0xd0 && marker <= 0xd7;
}

// Past a scan's coded data, which ends at the first marker that is neither
// a stuffed zero, a fill byte nor a restart: that marker's 0xff, or the end.
qsizetype pastCodedData(QByteArrayView bytes, qsizetype at)
{
    for (; at + 1 < bytes.size(); ++at) {
        if (byteAt(bytes, at) != 0xff)
            continue;
        const quint8 next = byteAt(bytes, at + 1);
        if (next != 0x00 && next != 0xff && !isRestart(next))
            return at;
    }
    return bytes.size();
}

// Past a run of GIF data sub-blocks, to after its empty one; -1 when the
// file ends first.
qsizetype pastSubBlocks(QByteArrayView bytes, qsizetype at)
{
    while (at < bytes.size()) {
        const quint8 length = byteAt(bytes, at++);
        if (length == 0)
            return at;
        at += length;
    }
    return -1;
}

// The bytes of a GIF colour table its flags announce.
qsizetype colourTable(quint8 flags)
{
    return (flags & 0x80) != 0 ? 3 * (qsizetype(1) << ((flags & 0x07) + 1)) : 0;
}

} // namespace

bool isWholePng(QByteArrayView bytes)
{
    return walkPng(bytes, [](QByteArrayView type) { return type != "IEND"; });
}

bool isAnimatedPng(QByteArrayView bytes)
{
    bool animated = false;
    walkPng(bytes, [&animated](QByteArrayView type) {
        animated = type == "acTL";
        return !animated && type != "IDAT";
    });
    return animated;
}

bool isWholeJpeg(QByteArrayView bytes)
{
    constexpr quint8 Start = 0xd8;
    constexpr quint8 End = 0xd9;
    constexpr quint8 StartOfScan = 0xda;
    constexpr quint8 Temporary = 0x01;
    if (bytes.size() < 4 || byteAt(bytes, 0) != 0xff || byteAt(bytes, 1) != Start)
        return false;
    qsizetype at = 2;
    while (at < bytes.size()) {
        if (byteAt(bytes, at) != 0xff)
            return false;
        // Any number of fill bytes may come before a marker.
        while (at < bytes.size() && byteAt(bytes, at) == 0xff)
            ++at;
        if (at >= bytes.size())
            return false;
        const quint8 marker = byteAt(bytes, at++);
        if (marker == End)
            return true;
        if (marker == Start || marker == 0x00)
            return false;
        if (isRestart(marker) || marker == Temporary)
            continue;
        if (at + 2 > bytes.size())
            return false;
        const qsizetype length = qsizetype(byteAt(bytes, at)) << 8 | byteAt(bytes, at + 1);
        if (length < 2 || at + length > bytes.size())
            return false;
        at += length;
        if (marker == StartOfScan)
            at = pastCodedData(bytes, at);
    }
    return false;
}

bool isWholeGif(QByteArrayView bytes)
{
    // The header and the logical screen descriptor.
    constexpr qsizetype Screen = 13;
    constexpr qsizetype ImageDescriptor = 9;
    if (bytes.size() < Screen || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return false;
    qsizetype at = Screen + colourTable(byteAt(bytes, 10));
    while (at >= 0 && at < bytes.size()) {
        const quint8 introducer = byteAt(bytes, at++);
        if (introducer == 0x3b)
            return true;
        if (introducer == 0x21) {
            // The extension's label, then its data.
            at = pastSubBlocks(bytes, at + 1);
        } else if (introducer == 0x2c) {
            if (at + ImageDescriptor > bytes.size())
                return false;
            at += ImageDescriptor + colourTable(byteAt(bytes, at + ImageDescriptor - 1));
            // The least code size of the picture's data, then its data.
            at = pastSubBlocks(bytes, at + 1);
        } else {
            return false;
        }
    }
    return false;
}

bool isWholeWebp(QByteArrayView bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.sliced(8, 4) != "WEBP")
        return false;
    const quint64 size = littleEndian32(bytes, 4);
    return size >= 4 && quint64(bytes.size()) >= 8 + size;
}

bool isWholeBmp(QByteArrayView bytes)
{
    constexpr qsizetype FileHeader = 14;
    if (bytes.size() < FileHeader + 12 || !bytes.startsWith("BM"))
        return false;
    const quint64 offset = littleEndian32(bytes, 10);
    const quint32 header = littleEndian32(bytes, FileHeader);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bitsPerPixel = 0;
    quint32 compression = 0;
    quint64 imageSize = 0;
    if (header == 12) {
        width = littleEndian16(bytes, 18);
        height = littleEndian16(bytes, 20);
        bitsPerPixel = littleEndian16(bytes, 24);
    } else if (header >= 40 && quint64(bytes.size()) >= FileHeader + 40) {
        width = qint32(littleEndian32(bytes, 18));
        height = std::abs(qint64(qint32(littleEndian32(bytes, 22))));
        bitsPerPixel = littleEndian16(bytes, 28);
        compression = littleEndian32(bytes, 30);
        imageSize = littleEndian32(bytes, 34);
    } else {
        return false;
    }
    if (width <= 0 || height <= 0 || bitsPerPixel == 0 || bitsPerPixel > 64)
        return false;
    // Uncompressed rows (plain or with bit fields) have a size of their
    // own; compressed ones only the one the header gives.
    constexpr quint32 Plain = 0;
    constexpr quint32 BitFields = 3;
    constexpr quint32 AlphaBitFields = 6;
    quint64 pixels = imageSize;
    if (compression == Plain || compression == BitFields || compression == AlphaBitFields)
        pixels = (quint64(width) * bitsPerPixel + 31) / 32 * 4 * quint64(height);
    else if (imageSize == 0)
        return false;
    return offset >= quint64(FileHeader) + header && quint64(bytes.size()) >= offset + pixels;
}

bool isWholeIco(QByteArrayView bytes)
{
    constexpr qsizetype Directory = 6;
    constexpr qsizetype Entry = 16;
    if (bytes.size() < Directory || littleEndian16(bytes, 0) != 0 ||
        (littleEndian16(bytes, 2) != 1 && littleEndian16(bytes, 2) != 2))
        return false;
    const qsizetype count = littleEndian16(bytes, 4);
    if (count == 0 || Directory + count * Entry > bytes.size())
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = Directory + i * Entry;
        const quint64 size = littleEndian32(bytes, entry + 8);
        const quint64 offset = littleEndian32(bytes, entry + 12);
        if (size == 0 || offset < quint64(Directory + count * Entry) ||
            offset + size > quint64(bytes.size()))
            return false;
    }
    return true;
}

} // namespace WholeFile
