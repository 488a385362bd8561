#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <optional>

// A picture decoded by one of the libraries of the formats the engine cannot
// show: turned by its orientation, its colours in sRGB, in one of the
// formats the toolkit draws on its quick road (RGB32 when opaque,
// ARGB32_Premultiplied otherwise).
struct NativePicture
{
    QImage image;
    // The picture's own size after its orientation, as the caption names
    // it; the image may have been decoded smaller than this.
    QSize size;

    // What a decoder read, made ready: its colours taken from the embedded
    // profile (if any) into sRGB, turned by the orientation tag (1 to 8, 1
    // for none), in the drawn format. The size is the image's unless the
    // picture was decoded smaller than it is. Nothing for an empty image.
    static std::optional<NativePicture> finished(const QImage &decoded, QByteArrayView icc,
                                                 int orientation, QSize size = {});
};
