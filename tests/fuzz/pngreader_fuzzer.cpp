// The quick PNG decoder on any bytes: it never reads or writes outside what
// it was given or made, and whatever it accepts, the toolkit's own reader
// decodes to exactly the same pixels. The chunks' CRCs are mended first,
// which the mutations would almost always break.
#include "fuzzinput.h"
#include "platform/web/pngreader.h"

#include <QImage>
#include <QtEndian>
#include <zlib.h>

namespace {

// Small pictures keep the runs quick.
constexpr qint64 MaxImageBytes = qint64(1) << 24;

// The bytes with every whole chunk's CRC made right, so that the runs get
// past the check of each chunk to what the decoder makes of its content.
QByteArray withCrcsMended(QByteArray bytes)
{
    qsizetype at = 8;
    while (bytes.size() - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > quint64(bytes.size() - at - 12))
            break;
        const auto *typed = reinterpret_cast<const Bytef *>(bytes.constData() + at + 4);
        const quint32 crc = quint32(crc32(0, typed, uInt(length + 4)));
        qToBigEndian(crc, bytes.data() + at + 8 + length);
        at += 12 + qsizetype(length);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        withCrcsMended(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const std::optional<QImage> read = PngReader::read(bytes, MaxImageBytes);
    if (!read)
        return 0;
    const QImage toolkit = QImage::fromData(bytes, "PNG");
    FuzzInput::check(!toolkit.isNull(), "the toolkit decodes what is accepted");
    FuzzInput::check(read->convertToFormat(QImage::Format_ARGB32) ==
                         toolkit.convertToFormat(QImage::Format_ARGB32),
                     "the pixels are the toolkit's");
    return 0;
}
