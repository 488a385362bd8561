#pragma once

#include "platform/decode/nativepicture.h"

#include <QByteArrayView>
#include <QSize>
#include <optional>

// A camera's raw file, by LibRaw: its embedded preview where that is about
// as large as the picture, else the picture developed from the sensor's
// data, first frame only. Many of these formats are TIFF inside (DNG, NEF,
// CR2, ARW, ...) and some have no signature at all: past the few that have
// one of their own, a file's name says it is a camera's.
namespace RawDecoder {

// Whether the bytes begin as one of the raw formats with a signature of
// their own (not TIFF's).
bool recognises(QByteArrayView head);

// The picture, turned as the camera held it, or nothing for a file LibRaw
// cannot open or unpack, or whose picture would take more than
// maxImageBytes as 32-bit pixels. A preview larger than fitIn (where that
// is valid) is decoded shrunk to fit in it, as the toolkit's JPEG reader
// decodes straight to a fraction of its size, and a picture developed at
// half its size where that still fills what fits in fitIn. Nothing is
// printed.
std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes, QSize fitIn);

} // namespace RawDecoder
