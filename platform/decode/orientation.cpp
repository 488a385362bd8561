/*
 * Builds each tag's turn from mirrors and clockwise quarter turns; tags 5 to 8 swap width and
 * height.
 */
#include "platform/decode/orientation.h"

#include <QTransform>

namespace Orientation {

QImage applied(const QImage &stored, int tag)
{
    const auto turned = [&stored](int degrees) {
        return stored.transformed(QTransform().rotate(degrees));
    };
    switch (tag) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.mirrored(true, true);
    case 4:
        return stored.mirrored(false, true);
    case 5:
        // Rows become columns: a quarter turn, then mirrored across.
        return turned(90).mirrored(true, false);
    case 6:
        return turned(90);
    // Rows ab, cd turn to ca, db, then flip to db, ca: a mirror across the other diagonal.
    case 7:
        return turned(90).mirrored(false, true);
    case 8:
        return turned(270);
    default:
        return stored;
    }
}

} // namespace Orientation
