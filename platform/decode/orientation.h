#pragma once

#include <QImage>

// The eight orientations of TIFF and EXIF: how the stored rows are turned
// and mirrored to give the picture as it is meant to be seen.
namespace Orientation {

// The stored image turned as the tag says (1 to 8); any other value leaves
// it as stored, as a tag out of range means nothing.
QImage applied(const QImage &stored, int tag);

} // namespace Orientation
