#pragma once

#include "platform/decode/nativepicture.h"

#include <QByteArrayView>
#include <optional>

// The picture formats the engine cannot show and our own decoders do: which
// a file is, by its name as the engine judges a picture by it, and its
// decode by that format's library. Adding a format is a kind here, its
// names, and its decoder.
namespace NativeFormats {

enum class Kind
{
    None,
    Tiff,
    Heif,
    JpegXl,
};

// The kind a file's name says it is, by its ending in any case; None for
// every other name.
Kind kindOf(QByteArrayView fileName);

// The picture in bytes, decoded as the kind says and only if its bytes are
// of that kind too; nothing for None, for a file that does not decode, or
// for a picture over maxImageBytes as 32-bit pixels. Nothing is printed.
std::optional<NativePicture> decode(Kind kind, QByteArrayView bytes, qint64 maxImageBytes);

} // namespace NativeFormats
