#pragma once

#include <functional>

class PictureSet;
class ShownProbe;
struct HarnessOptions;

// Steps taken after the picture on show has been looked at for a while, the
// way a person steps: each Space comes a fixed time after the picture before
// it was on the screen, and, when asked, so does a Backspace back to it and a
// Space forward again.
class DwellRun
{
public:
    // show(i) starts the navigation to picture i, which is always the one
    // after or before the picture on show; the probe watches the screen.
    DwellRun(const PictureSet &set, std::function<void(int picture)> show, ShownProbe &probe);

    // Reports <figure>_ms for each forward step and, with back steps asked,
    // <figure>_back_ms for each Backspace; false, with a failure reported, if
    // a picture never showed.
    bool run(const HarnessOptions &options);

private:
    const PictureSet &set_;
    std::function<void(int picture)> show_;
    ShownProbe &probe_;
};
