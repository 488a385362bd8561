#pragma once

#include <optional>

// Sizes of the main window's address box and web view for an inner area, all
// in twips. A size that would be negative is left out: the window system
// refuses it, and the control keeps its last size.
struct LayoutPlan
{
    std::optional<int> addressWidth;
    std::optional<int> viewWidth;
    std::optional<int> viewHeight;
};

namespace LayoutRule {

inline constexpr int StripTop = 0;
inline constexpr int StripHeight = 315;
inline constexpr int AddressMargin = 1000;

LayoutPlan plan(int innerWidth, int innerHeight);

} // namespace LayoutRule
