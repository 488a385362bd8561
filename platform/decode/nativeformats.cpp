/*
 * Picks the reader for a picture's bytes and runs it. The content decides first, from the head of
 * the file, and the kind taken from the name serves only to tell raw files from plain TIFF and to
 * give files without a known signature a chance as raw. So a file named .nef that begins as JPEG
 * XL is read as JPEG XL.
 */
#include "platform/decode/nativeformats.h"

#include "platform/decode/heifdecoder.h"
#include "platform/decode/jpegxldecoder.h"
#include "platform/decode/rawdecoder.h"
#include "platform/decode/tiffdecoder.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <utility>

namespace NativeFormats {

namespace {

// The endings of each kind's files, lower case, with their dot.
constexpr std::array<std::pair<const char *, Kind>, 31> Endings{{
    {".tif", Kind::Tiff},
    {".tiff", Kind::Tiff},
    {".heic", Kind::Heif},
    {".heif", Kind::Heif},
    {".hif", Kind::Heif},
    {".jxl", Kind::JpegXl},
    // Cameras' raw files.
    {".cr2", Kind::Raw},
    {".cr3", Kind::Raw},
    {".crw", Kind::Raw},
    {".nef", Kind::Raw},
    {".nrw", Kind::Raw},
    {".arw", Kind::Raw},
    {".srf", Kind::Raw},
    {".sr2", Kind::Raw},
    {".dng", Kind::Raw},
    {".raf", Kind::Raw},
    {".orf", Kind::Raw},
    {".rw2", Kind::Raw},
    {".pef", Kind::Raw},
    {".srw", Kind::Raw},
    {".raw", Kind::Raw},
    {".3fr", Kind::Raw},
    {".erf", Kind::Raw},
    {".kdc", Kind::Raw},
    {".dcr", Kind::Raw},
    {".mrw", Kind::Raw},
    {".x3f", Kind::Raw},
    {".iiq", Kind::Raw},
    {".mos", Kind::Raw},
    {".rwl", Kind::Raw},
    {".mef", Kind::Raw},
}};

} // namespace

Kind kindOfName(QByteArrayView fileName)
{
    const QByteArray lower = fileName.toByteArray().toLower();
    // Each ending starts with its only dot, so at most one can match and the order of the table
    // does not matter: PHOTO.TIFF matches .tiff but not .tif.
    for (const auto &[ending, kind] : Endings) {
        if (lower.endsWith(ending))
            return kind;
    }
    return Kind::None;
}

Kind kindOfContent(QByteArrayView head)
{
    // The first match wins, so a head that both the TIFF and the raw reader accept counts as Tiff,
    // and decode() has to look at the name to tell them apart.
    if (TiffDecoder::recognises(head))
        return Kind::Tiff;
    if (HeifDecoder::recognises(head))
        return Kind::Heif;
    if (JpegXlDecoder::recognises(head))
        return Kind::JpegXl;
    if (RawDecoder::recognises(head))
        return Kind::Raw;
    return Kind::None;
}

std::optional<NativePicture> decode(QByteArrayView bytes, qint64 maxImageBytes, Kind named,
                                    QSize fitIn)
{
    // The head is cut to the file's own length when that is shorter than HeadBytes. Only the raw
    // reader is given fitIn; the others get the byte limit alone.
    switch (kindOfContent(bytes.first(std::min(bytes.size(), HeadBytes)))) {
    case Kind::Tiff:
        // A DNG, a NEF, a CR2 and the like are TIFF inside, their first
        // page often a small picture of their own.
        if (named == Kind::Raw)
            return RawDecoder::read(bytes, maxImageBytes, fitIn);
        return TiffDecoder::read(bytes, maxImageBytes);
    case Kind::Heif:
        return HeifDecoder::read(bytes, maxImageBytes);
    case Kind::JpegXl:
        return JpegXlDecoder::read(bytes, maxImageBytes);
    case Kind::Raw:
        return RawDecoder::read(bytes, maxImageBytes, fitIn);
    case Kind::None:
        // Some cameras' files have no signature: LibRaw knows them by
        // their size.
        if (named == Kind::Raw)
            return RawDecoder::read(bytes, maxImageBytes, fitIn);
        break;
    }
    // Reached only when the content is unknown and the name is not a raw file's: a .tif without a
    // TIFF signature gives nothing.
    return std::nullopt;
}

} // namespace NativeFormats
