#pragma once

#include "platform/decode/nativepicture.h"

#include <QByteArrayView>
#include <optional>

// The primary picture of a HEIF file (HEIC from phones), by libheif with its
// HEVC decoder, libde265. AVIF, HEIF's AV1 kind, is left to the engine,
// which shows it itself.
namespace HeifDecoder {

// Whether the bytes begin as a HEIF file whose pictures are HEVC or of no
// brand named, as far as the head shows.
bool recognises(QByteArrayView head);

// The picture, turned and cropped as the file says, or nothing for a file
// that is not a whole HEIF, does not decode, or whose picture would take
// more than maxImageBytes as 32-bit pixels. Nothing is printed.
std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes);

} // namespace HeifDecoder
