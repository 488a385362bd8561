#include "platform/decode/nativeformats.h"

#include "platform/decode/heifdecoder.h"
#include "platform/decode/jpegxldecoder.h"
#include "platform/decode/tiffdecoder.h"

#include <QByteArray>
#include <algorithm>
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

Kind kindOfName(QByteArrayView fileName)
{
    const QByteArray lower = fileName.toByteArray().toLower();
    for (const auto &[ending, kind] : Endings) {
        if (lower.endsWith(ending))
            return kind;
    }
    return Kind::None;
}

Kind kindOfContent(QByteArrayView head)
{
    if (TiffDecoder::recognises(head))
        return Kind::Tiff;
    if (HeifDecoder::recognises(head))
        return Kind::Heif;
    if (JpegXlDecoder::recognises(head))
        return Kind::JpegXl;
    return Kind::None;
}

std::optional<NativePicture> decode(QByteArrayView bytes, qint64 maxImageBytes)
{
    switch (kindOfContent(bytes.first(std::min(bytes.size(), HeadBytes)))) {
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
