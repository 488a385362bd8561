#pragma once

#include "platform/decode/nativepicture.h"

#include <QByteArrayView>
#include <optional>

// A camera's raw file, by LibRaw: its embedded preview where that is about
// as large as the picture, else the picture developed from the sensor's
// data, first frame only. Many of these formats are TIFF inside (DNG, NEF,
// CR2, ARW, ...) and some have no signature at all, so past the few that
// have one of their own, a file is a camera's when LibRaw knows the camera
// that made it.
namespace RawDecoder {

// Whether the bytes begin as one of the raw formats with a signature of
// their own (not TIFF's).
bool recognises(QByteArrayView head);

// Whether LibRaw reads the bytes as a file of a camera it knows: a DNG, a
// known maker's file, and of a TIFF one whose camera's colours it knows
// too. A scanner's or an editor's TIFF is not one.
bool isCameraFile(QByteArrayView bytes);

// The picture, turned as the camera held it, or nothing for a file LibRaw
// cannot open or unpack, or whose picture would take more than
// maxImageBytes as 32-bit pixels. Nothing is printed.
std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes);

} // namespace RawDecoder
