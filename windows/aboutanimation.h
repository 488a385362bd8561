#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>

// The arithmetic of the About window's opening text: the colour of each
// brightening step and where the two lines stand.
namespace AboutAnimation {

inline constexpr int FirstStep = 20;
inline constexpr int LastStep = 255;

// (v, v, v / 2) with the half rounded to the even neighbour.
QColor textColour(int step);

struct LinePlacement
{
    QPointF first;
    QPointF second;
};

// Top-left corners of the two lines in a window of the given inner size: the
// first centred on x = width / 2.5 with its bottom on y = height / 1.5, the
// second centred on the same x and 30 units further down.
LinePlacement placeLines(QSizeF inner, QSizeF firstLine, QSizeF secondLine);

} // namespace AboutAnimation
