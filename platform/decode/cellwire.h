#pragma once

#include <cstdint>

// What the program and its decoder cell say to each other over their
// socket, one message each way per picture. Each request carries the
// picture's file as a descriptor; each answer with a picture carries its
// pixels as a sealed memory file.
namespace CellWire {

// The descriptor the cell finds its socket at.
inline constexpr int Socket = 3;

// Marks a message of this version of the program and the cell.
inline constexpr std::uint32_t Magic = 0x4c6d4431;

// Laid out without padding, so that every byte sent is one of its fields.
struct Request
{
    double devicePixelRatio = 1;
    std::uint32_t magic = Magic;
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    // The kind of picture the file's name says it is (NativeFormats::Kind),
    // which settles what its bytes leave open.
    std::int32_t named = 0;
};

struct Answer
{
    std::uint32_t magic = Magic;
    // Zero when the picture has no preview; then no memory file comes.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerLine = 0;
    // Whether the pixels have an alpha channel (premultiplied ARGB, as the
    // toolkit stores it) or none (RGB with an opaque fourth byte).
    std::int32_t alpha = 0;
    // Where in the view the picture is drawn, in device pixels.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The picture's own size after its orientation.
    std::int32_t pictureWidth = 0;
    std::int32_t pictureHeight = 0;
    // Set when the cell ends after this answer, its processor time spent.
    std::int32_t last = 0;
};

} // namespace CellWire
