#pragma once

#include <QRect>

// Window geometry is designed in twips: 1440 to the inch, 15 to a
// device-independent pixel. Qt lays widgets out in device-independent pixels,
// so designs stay right on high-DPI screens.
namespace Twips {

inline constexpr int PerPixel = 15;

// Nearest device-independent pixel of a twip value, rounding halves away from zero.
constexpr int toPixels(int twips)
{
    return twips >= 0 ? (twips + PerPixel / 2) / PerPixel : -((-twips + PerPixel / 2) / PerPixel);
}

constexpr int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

// A rectangle designed in twips (left, top, width, height), in device-independent pixels.
inline QRect toPixels(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace Twips
