#include "platform/decode/picturepage.h"

#include <algorithm>
#include <cmath>

namespace PicturePage {

namespace {

// The engine's own arithmetic: a scale in single precision, sizes cut to
// whole pixels, so a picture that fits one side exactly may come out a
// pixel short of it.
QSize shrunk(QSize picture, QSize view)
{
    if (picture.width() <= view.width() && picture.height() <= view.height())
        return picture;
    const float widthScale = float(view.width()) / float(picture.width());
    const float heightScale = float(view.height()) / float(picture.height());
    const float scale = std::min(widthScale, heightScale);
    return {int(float(picture.width()) * scale), int(float(picture.height()) * scale)};
}

// A position in the view's pixels as the engine snaps it to device pixels:
// to the nearest, halves up.
int snapped(double position, qreal devicePixelRatio)
{
    return int(std::floor(position * devicePixelRatio + 0.5));
}

} // namespace

QRect placement(QSize picture, QSize view, qreal devicePixelRatio)
{
    if (picture.isEmpty() || view.isEmpty())
        return {};
    const QSize size = shrunk(picture, view);
    const double left = (view.width() - size.width()) / 2.0;
    const double top = (view.height() - size.height()) / 2.0;
    const int x = snapped(left, devicePixelRatio);
    const int y = snapped(top, devicePixelRatio);
    return QRect(x, y, snapped(left + size.width(), devicePixelRatio) - x,
                 snapped(top + size.height(), devicePixelRatio) - y);
}

} // namespace PicturePage
