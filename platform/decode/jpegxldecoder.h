#pragma once

#include "platform/decode/nativepicture.h"

#include <QByteArrayView>
#include <optional>

// The first frame of a JPEG XL file, bare code stream or container, by
// libjxl.
namespace JpegXlDecoder {

// Whether the bytes begin as a JPEG XL file does.
bool recognises(QByteArrayView head);

// The picture, turned by its orientation, or nothing for a file that is not
// a whole JPEG XL, does not decode, or whose picture would take more than
// maxImageBytes as 32-bit pixels. Nothing is printed.
std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes);

} // namespace JpegXlDecoder
