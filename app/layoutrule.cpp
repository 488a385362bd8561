#include "app/layoutrule.h"

namespace {

std::optional<int> accepted(int size)
{
    return size >= 0 ? std::optional<int>(size) : std::nullopt;
}

} // namespace

namespace LayoutRule {

LayoutPlan plan(int innerWidth, int innerHeight)
{
    // The view's height is reckoned from the strip's bottom, not from its own
    // top, so its lowest 45 twips are cut off by the window's edge.
    return {accepted(innerWidth - AddressMargin), accepted(innerWidth),
            accepted(innerHeight - (StripTop + StripHeight))};
}

} // namespace LayoutRule
