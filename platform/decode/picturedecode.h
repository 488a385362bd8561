#pragma once

#include "platform/decode/nativeformats.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <optional>

// A picture decoded for its preview: exactly what the engine's page for it
// shows in a view of a given size.
struct DecodedPicture
{
    // The picture at the size it is drawn, in device pixels, in sRGB.
    QImage image;
    // Where in the view it is drawn, in device pixels.
    QRect placement;
    // The picture's own size after its orientation, as a caption names it.
    QSize size;
};

// The decode of one picture file into what the engine's page will show of it
// in a view of the given size: turned by its EXIF orientation, converted to
// sRGB, shrunk to fit and placed as the engine places it (PicturePage). It
// runs inside the decoder cell alone, over the toolkit's readers (libpng,
// libjpeg) for the formats the engine shows too, and over the libraries of
// NativeFormats for those it cannot show (TIFF, HEIF, JPEG XL), and gives
// nothing for a file that is not a whole picture of a format it previews,
// that is larger than MaxBytes or that does not decode. The formats the
// engine shows too are listed in one table in picturedecode.cpp, the others
// in NativeFormats.
class PictureDecode
{
public:
    // Files larger than this get no preview: the engine alone shows them.
    static constexpr qint64 MaxBytes = qint64(256) << 20;

    // named: the kind of picture the file's name says it is
    // (NativeFormats::kindOfName), for the formats whose bytes leave it open.
    PictureDecode(QSize view, qreal devicePixelRatio,
                  NativeFormats::Kind named = NativeFormats::Kind::None);

    // The picture in the regular file open at fd, read from its start.
    std::optional<DecodedPicture> read(int fd) const;
    // The picture whose file holds bytes.
    std::optional<DecodedPicture> decode(const QByteArray &bytes) const;

private:
    const QSize view_;
    const qreal devicePixelRatio_;
    const NativeFormats::Kind named_;
};
