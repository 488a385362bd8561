#pragma once

#include <QByteArrayView>
#include <QImage>

// Colours from a picture's embedded ICC profile into sRGB, as the screen
// shows them, by Little CMS: it reads every kind of profile a camera, a
// scanner or an editor embeds (matrix and table ones, RGB and CMYK).
namespace ProfileConversion {

// The image with its colours taken from the profile into sRGB, in an
// unpremultiplied 8-bit format, transparency kept (RGBX8888 for an opaque
// image, RGBA8888 otherwise). A profile that does not
// read, or that is not an RGB one, leaves the colours as they are: they are
// taken for sRGB already, as a picture without one is.
QImage rgbToSRgb(const QImage &image, QByteArrayView icc);

// Rows of 8-bit CMYK samples (0 for no ink) as an opaque picture in sRGB:
// through the profile where it is a CMYK one, else by the plain formula.
QImage cmykToSRgb(const uchar *samples, int width, int height, qsizetype bytesPerLine,
                  QByteArrayView icc);

} // namespace ProfileConversion
