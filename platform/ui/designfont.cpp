#include "platform/ui/designfont.h"

#include <QApplication>

namespace DesignFont {

QFont fitted(const std::function<bool(const QFont &)> &fits)
{
    QFont font = QApplication::font();
    // In half points, from the design's size down to just above the smallest.
    for (int halves = int(PointSize * 2); halves > int(SmallestPointSize * 2); --halves) {
        font.setPointSizeF(halves / 2.0);
        if (fits(font))
            return font;
    }
    font.setPointSizeF(SmallestPointSize);
    return font;
}

} // namespace DesignFont
