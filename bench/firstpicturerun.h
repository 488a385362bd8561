#pragma once

#include <functional>

class PictureSet;
class ShownProbe;
struct HarnessOptions;

// The first picture, with nothing prepared for it: from the command that
// shows it to the picture drawn whole, and whether a frame on the way showed
// it drawn in part.
class FirstPictureRun
{
public:
    FirstPictureRun(const PictureSet &set, std::function<void(int picture)> show,
                    ShownProbe &probe);

    // Shows the options' picture and reports <figure>_ms and <figure>_banded
    // (1 if it was seen drawn in part, else 0); false, with a failure
    // reported, if it never showed.
    bool run(const HarnessOptions &options);

private:
    const PictureSet &set_;
    std::function<void(int picture)> show_;
    ShownProbe &probe_;
};
