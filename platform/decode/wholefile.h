#pragma once

#include <QByteArrayView>

// Whether a picture file runs on to its end, told by walking its own
// structure (chunks, segments, blocks and the sizes its header gives) rather
// than by searching its bytes, which metadata may fill with anything. The
// image readers report a file cut short on the terminal, and the engine
// shows as much of it as there is, so a file that is not whole gets no
// preview.
namespace WholeFile {

bool isWholePng(QByteArrayView bytes);
// Whether a PNG is an animation (an animation control chunk before its
// image data): the engine shows its frames, and its default image need not
// be one of them.
bool isAnimatedPng(QByteArrayView bytes);
// Segment by segment and through each scan's coded data to the end marker.
bool isWholeJpeg(QByteArrayView bytes);
// Block by block to the trailer.
bool isWholeGif(QByteArrayView bytes);
// As long as its RIFF header says.
bool isWholeWebp(QByteArrayView bytes);
// Holding the rows its header describes.
bool isWholeBmp(QByteArrayView bytes);
// Holding every image its directory lists.
bool isWholeIco(QByteArrayView bytes);

} // namespace WholeFile
