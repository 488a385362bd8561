/*
 * Opens the embedded profile, checks that its colour space suits the samples, and runs them
 * through a Little CMS transform to sRGB. Both conversions share the same helpers, and their
 * profile and transform handles are freed on every return. They differ when no transform can be
 * made: RGB pixels come back untouched, while CMYK ones, which have no meaning as RGB, are
 * converted by arithmetic.
 */
#include "platform/decode/profileconversion.h"

#include <lcms2.h>
#include <memory>

namespace ProfileConversion {

namespace {

struct ProfileClose
{
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
struct TransformDelete
{
    void operator()(void *transform) const { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileClose>;
using Transform = std::unique_ptr<void, TransformDelete>;

Profile opened(QByteArrayView icc)
{
    if (icc.isEmpty())
        return nullptr;
    return Profile(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
}

// The picture's colours to sRGB, between two 8-bit layouts of Little CMS.
Transform toSRgb(const Profile &source, cmsUInt32Number from, cmsUInt32Number to,
                 cmsUInt32Number flags)
{
    // Closed on return, which is fine: a transform no longer needs its profiles once it is
    // created.
    const Profile sRgb(cmsCreate_sRGBProfile());
    if (!sRgb)
        return nullptr;
    return Transform(cmsCreateTransform(source.get(), from, sRgb.get(), to,
                                        INTENT_RELATIVE_COLORIMETRIC, flags));
}

} // namespace

QImage rgbToSRgb(const QImage &image, QByteArrayView icc)
{
    const Profile source = opened(icc);
    if (!source || cmsGetColorSpace(source.get()) != cmsSigRgbData)
        return image;
    // Unpremultiplied, because the profile's curves must act on the true colours and not on ones
    // scaled by alpha. The original stays as it was, to be returned if no transform can be made.
    QImage converted = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888
                                                                     : QImage::Format_RGBX8888);
    const Transform transform =
        toSRgb(source, TYPE_RGBA_8, TYPE_RGBA_8, cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOCACHE);
    if (!transform)
        return image;
    // Converted in place, which works because both layouts take four bytes a pixel.
    uchar *const bits = converted.bits();
    const auto stride = cmsUInt32Number(converted.bytesPerLine());
    cmsDoTransformLineStride(transform.get(), bits, bits, cmsUInt32Number(converted.width()),
                             cmsUInt32Number(converted.height()), stride, stride, 0, 0);
    return converted;
}

QImage cmykToSRgb(const uchar *samples, int width, int height, qsizetype bytesPerLine,
                  QByteArrayView icc)
{
    QImage converted(width, height, QImage::Format_RGB888);
    if (converted.isNull())
        return {};
    const Profile source = opened(icc);
    const Transform transform = source && cmsGetColorSpace(source.get()) == cmsSigCmykData
                                    ? toSRgb(source, TYPE_CMYK_8, TYPE_RGB_8, cmsFLAGS_NOCACHE)
                                    : nullptr;
    if (transform) {
        cmsDoTransformLineStride(transform.get(), samples, converted.bits(), cmsUInt32Number(width),
                                 cmsUInt32Number(height), cmsUInt32Number(bytesPerLine),
                                 cmsUInt32Number(converted.bytesPerLine()), 0, 0);
        return converted;
    }
    for (int y = 0; y < height; ++y) {
        const uchar *in = samples + y * bytesPerLine;
        uchar *out = converted.scanLine(y);
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            // Black scales what the other inks leave: ink 51 with black 51 gives 204 * 204 / 255 =
            // 163, and full black gives 0 whatever the inks.
            const int white = 255 - in[3];
            for (int c = 0; c < 3; ++c)
                out[c] = uchar((255 - in[c]) * white / 255);
        }
    }
    return converted;
}

} // namespace ProfileConversion
