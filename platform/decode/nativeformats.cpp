#include "platform/decode/nativeformats.h"

#include "platform/decode/heifdecoder.h"
#include "platform/decode/jpegxldecoder.h"
#include "platform/decode/tiffdecoder.h"

#include <QByteArray>
#include <array>
#include <utility>

namespace NativeFormats {

namespace {

// The endings of each kind's files, lower case, with their dot.
constexpr std::array<std::pair<const char *, Kind>, 6> Endings{{
    {".tif", Kind::Tiff},
    {".tiff", Kind::Tiff},
    {".heic", Kind::Heif},
    {".heif", Kind::Heif},
    {".hif", Kind::Heif},
    {".jxl", Kind::JpegXl},
}};

} // namespace

Kind kindOf(QByteArrayView fileName)
{
    const QByteArray lower = fileName.toByteArray().toLower();
    for (const auto &[ending, kind] : Endings) {
        if (lower.endsWith(ending))
            return kind;
    }
    return Kind::None;
}

std::optional<NativePicture> decode(Kind kind, QByteArrayView bytes, qint64 maxImageBytes)
{
    switch (kind) {
    case Kind::Tiff:
        return TiffDecoder::read(bytes, maxImageBytes);
    case Kind::Heif:
        return HeifDecoder::read(bytes, maxImageBytes);
    case Kind::JpegXl:
        return JpegXlDecoder::read(bytes, maxImageBytes);
    case Kind::None:
        break;
    }
    return std::nullopt;
}

} // namespace NativeFormats
