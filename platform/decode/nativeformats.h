#pragma once

#include "platform/decode/nativepicture.h"

#include <QByteArrayView>
#include <QSize>
#include <optional>

// The picture formats the engine cannot show and our own decoders do: which
// a file is, by its name as the engine judges a picture by it or by its
// first bytes, and its decode by that format's library. Adding a format is
// a kind here, its names and signature, and its decoder.
namespace NativeFormats {

enum class Kind
{
    None,
    Tiff,
    Heif,
    JpegXl,
    Raw,
};

// The kind a file's name says it is, by its ending in any case; None for
// every other name.
Kind kindOfName(QByteArrayView fileName);

// The kind a file's first bytes say it is (HeadBytes of them are enough);
// None for any other file. Raw is only the camera formats with a signature
// of their own: those that are TIFF inside begin as Tiff, and some have no
// signature at all.
Kind kindOfContent(QByteArrayView head);
inline constexpr qsizetype HeadBytes = 64;

// The picture in bytes, decoded as its kind by content says, with the kind
// its name says (named, as kindOfName gives it) settling what the bytes
// leave open: a TIFF, or a file of no signature, named as a camera's RAW
// file is one. Nothing for any other file, for one that does not decode,
// or for a picture over maxImageBytes as 32-bit pixels. Nothing is printed.
// A picture larger than fitIn (where that is valid) may come shrunk to fit
// in it, where its decoder can decode at a fraction of its size.
std::optional<NativePicture> decode(QByteArrayView bytes, qint64 maxImageBytes, Kind named,
                                    QSize fitIn = {});

} // namespace NativeFormats
