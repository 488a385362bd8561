#pragma once

#include "platform/decode/nativeformats.h"
#include "platform/decode/picturedecode.h"

#include <QSize>
#include <optional>

// Whatever decodes pictures for their previews, away from the program: the
// decoder cell, or a test's stand-in. Safe to call from several threads.
class PictureDecoder
{
public:
    virtual ~PictureDecoder() = default;

    // The picture in the regular file open at fd (which stays the
    // caller's), as PictureDecode makes it for a view of the given size,
    // of the kind its name says; nothing when it has none or its decode
    // failed. Blocks until done.
    virtual std::optional<DecodedPicture> decode(int fd, QSize view, qreal devicePixelRatio,
                                                 NativeFormats::Kind named) = 0;
    // Ends every decode under way at once (each gives nothing) and any
    // asked for after.
    virtual void end() = 0;
};
