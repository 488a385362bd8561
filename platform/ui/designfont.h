#pragma once

#include <QFont>
#include <functional>

// The default font of the program's windows. The design's sizes assume the
// classic 8-point dialog font; the desktop's own family stands in for it at
// 8 points, or, where that family runs wider or taller than the classic one,
// at the largest smaller size at which the window's texts are whole.
namespace DesignFont {

inline constexpr double PointSize = 8;
inline constexpr double SmallestPointSize = 6;

// The desktop's family at the design's size, or in half points below it
// down to the smallest size, the first at which `fits` holds; the smallest
// size when none does.
QFont fitted(const std::function<bool(const QFont &)> &fits);

} // namespace DesignFont
