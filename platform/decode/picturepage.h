#pragma once

#include <QRect>
#include <QRgb>
#include <QSize>

// How the engine lays out its page for a picture file: the picture alone on
// a dark background, at its own size when it fits the view and shrunk to fit
// otherwise, centred. Whatever draws a picture in the view's place must put
// it exactly here, or the picture would jump when the view takes over.
namespace PicturePage {

// The page's background, around the picture.
inline constexpr QRgb Background = 0xff0e0e0e;
// What shows through the picture's transparent parts: a light grey under the
// picture's own rectangle.
inline constexpr QRgb Underlay = 0xffe6e6e6;
// How long the engine takes to fade that grey in from nothing, from when it
// first draws the picture: until then, what shows through is darker.
inline constexpr int UnderlayFadeMs = 300;

// Where the engine draws a picture of the given size (after its EXIF
// orientation) in a view of the given size, both in the view's own pixels
// (device-independent), as device pixels at the given ratio. Empty for an
// empty picture or view.
QRect placement(QSize picture, QSize view, qreal devicePixelRatio);

} // namespace PicturePage
