#pragma once

#include <QByteArrayView>
#include <QImage>
#include <optional>

// Decodes the PNG files a camera, an editor or a screenshot tool commonly
// writes (8 bits a sample, not interlaced, no colour or orientation chunks)
// in about half
// the toolkit's time: a large picture's zlib stream is inflated in one go
// by libdeflate, and its rows are unfiltered straight into the image. Any
// other PNG, and any file that is damaged in the least, is declined, for
// the toolkit's own reader to decode as it always has.
class PngReader
{
public:
    // The picture in the toolkit's RGB32, or ARGB32 where it has alpha, with
    // exactly the pixels and colour space the toolkit's reader gives; nothing for a file this
    // declines, or one whose image would take more than maxImageBytes at four bytes a pixel.
    static std::optional<QImage> read(QByteArrayView bytes, qint64 maxImageBytes);
};
