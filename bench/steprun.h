#pragma once

#include <functional>

class PictureSet;
class ShownProbe;
struct HarnessOptions;

// The step and memory figures, the same for the program and for the bare
// view: with picture 0 on show, read the memory; step through the folder,
// timing the first steps; read the memory again over the last steps.
class StepRun
{
public:
    // show(i) starts the navigation to picture i; the probe watches the view.
    StepRun(const PictureSet &set, std::function<void(int picture)> show, ShownProbe &probe);

    // Reports memory_one_kb, step_ms for each timed step and, when there are
    // more steps than timed ones, memory_after_kb; false, with a failure
    // reported, if a picture never showed.
    bool run(const HarnessOptions &options);

private:
    const PictureSet &set_;
    std::function<void(int picture)> show_;
    ShownProbe &probe_;
};
