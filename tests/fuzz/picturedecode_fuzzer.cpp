// The decode of a picture inside the decoder cell, over any bytes: it never
// crashes or reads out of bounds (the tests of a whole file walk the
// stranger's bytes), and a picture it gives is drawn inside the view, at
// the size of its place, in one of the two formats the program maps.
#include "fuzzinput.h"
#include "platform/decode/picturedecode.h"

#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using FuzzInput::check;
    // Pictures larger than this are declined at once, so that each run stays
    // short.
    QImageReader::setAllocationLimit(64);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QSize view(400, 300);
    const std::optional<DecodedPicture> decoded = PictureDecode(view, 1.0).decode(bytes);
    if (!decoded)
        return 0;
    check(QRect(QPoint(0, 0), view).contains(decoded->placement), "the picture lies in the view");
    check(decoded->image.size() == decoded->placement.size(), "the picture fills its place");
    const QImage::Format format = decoded->image.format();
    check(format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied,
          "the picture comes in a format the program maps");
    return 0;
}
