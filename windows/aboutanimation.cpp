/*
 * Computes colours and positions from the given numbers alone, without drawing or keeping state.
 */
#include "windows/aboutanimation.h"

namespace AboutAnimation {

QColor textColour(int step)
{
    // Step 21 keeps 10 for 10.5; step 23 raises 11 to 12 for 11.5.
    int blue = step / 2;
    if (step % 2 != 0 && blue % 2 != 0)
        ++blue;
    return QColor(step, step, blue);
}

LinePlacement placeLines(QSizeF inner, QSizeF firstLine, QSizeF secondLine)
{
    const double x = inner.width() / 2.5;
    const double y = inner.height() / 1.5;
    return {QPointF(x - firstLine.width() / 2, y - firstLine.height()),
            QPointF(x - secondLine.width() / 2, y - secondLine.height() + 30)};
}

} // namespace AboutAnimation
