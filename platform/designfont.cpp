/*
 * Looks for the largest size, going down in half points, whose font passes the caller's test.
 */
#include "platform/designfont.h"

#include <QApplication>

namespace DesignFont {

QFont fitted(const std::function<bool(const QFont &)> &fits)
{
    QFont font = QApplication::font();
    for (double points = PointSize; points > SmallestPointSize; points -= 0.5) {
        font.setPointSizeF(points);
        if (fits(font))
            return font;
    }
    // Returned without being tested.
    font.setPointSizeF(SmallestPointSize);
    return font;
}

} // namespace DesignFont
