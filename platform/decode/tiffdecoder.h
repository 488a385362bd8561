#pragma once

#include "platform/decode/nativepicture.h"

#include <QByteArrayView>
#include <optional>

// The first page of a TIFF file, by libtiff: strips or tiles, any depth,
// grey, palette, RGB, YCbCr or CMYK, with or without transparency.
namespace TiffDecoder {

// Whether the bytes begin as a TIFF file does (either byte order, classic
// or big).
bool recognises(QByteArrayView head);

// The picture, or nothing for a file that is not a whole TIFF, whose first
// page does not decode, or whose picture would take more than maxImageBytes
// as 32-bit pixels. Nothing is printed.
std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes);

} // namespace TiffDecoder
