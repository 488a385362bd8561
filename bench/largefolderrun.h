#pragma once

class LumoraRig;
struct HarnessOptions;

// The commands in a folder of many files, each timed from the command to the
// moment it returns (the cursor placed, the navigation started), with the
// folder baselines measured in between, at the same moment and cache state.
class LargeFolderRun
{
public:
    explicit LargeFolderRun(LumoraRig &rig) : rig_(rig) {}

    // Reports ls_ms, readdir_ms, open_ms, large_step_ms, rename_ms,
    // delete_ms and, as the steps' baseline, small_step_ms per repetition; false, with a failure
    // reported, if a command did not do its job.
    bool run(const HarnessOptions &options);

private:
    bool repetition(int r, const HarnessOptions &options);
    bool picturesStepped(int r, const HarnessOptions &options);
    bool waitLoaded(const HarnessOptions &options);

    LumoraRig &rig_;
    int loads_ = 0;
};
