/*
 * Makes a decoder's output ready to draw: colours are converted before the turn, then the pixel
 * format is set, and a null image gives nothing.
 */
#include "platform/decode/nativepicture.h"

#include "platform/decode/orientation.h"
#include "platform/decode/profileconversion.h"

#include <QColorSpace>

std::optional<NativePicture> NativePicture::finished(const QImage &decoded, QByteArrayView icc,
                                                     int orientation, QSize size)
{
    if (decoded.isNull())
        return std::nullopt;
    QImage image = Orientation::applied(ProfileConversion::rgbToSRgb(decoded, icc), orientation);
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    image.setColorSpace(QColorSpace::SRgb);
    if (image.isNull())
        return std::nullopt;
    // A size passed in must already be turned, since only the image is turned here.
    const QSize shown = size.isValid() ? size : image.size();
    return NativePicture{std::move(image), shown};
}
