/*
 * Walks through the set with a pause before each step, reporting the times the probe measured.
 * Picture 0 only sets the starting point and is not reported, and the first picture that fails to
 * show ends the run.
 */
#include "bench/dwellrun.h"

#include "bench/boundedwait.h"
#include "bench/harnessoptions.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"

using namespace Qt::StringLiterals;

DwellRun::DwellRun(const PictureSet &set, std::function<void(int picture)> show, ShownProbe &probe)
    : set_(set), show_(std::move(show)), probe_(probe)
{
}

bool DwellRun::run(const HarnessOptions &options)
{
    if (!probe_.showAndWait(set_, 0, options.timeoutMs, show_))
        return false;
    for (int step = 1; step <= options.timedSteps; ++step) {
        // Wraps round: with 5 pictures, step 5 shows picture 0 again.
        const int picture = step % set_.count();
        BoundedWait::settle(options.dwellMs);
        if (!probe_.showAndWait(set_, picture, options.timeoutMs, show_))
            return false;
        ResultLog::report(options.figure + u"_ms"_s, probe_.elapsedMs());
        if (!options.back)
            continue;
        BoundedWait::settle(options.dwellMs);
        // Adding the count first keeps the index from going negative: from picture 0 of 5, (0 + 4)
        // % 5 gives 4.
        if (!probe_.showAndWait(set_, (picture + set_.count() - 1) % set_.count(),
                                options.timeoutMs, show_))
            return false;
        ResultLog::report(options.figure + u"_back_ms"_s, probe_.elapsedMs());
        // Goes forward again, unreported, so that the next step is once more a move by one.
        BoundedWait::settle(options.dwellMs);
        if (!probe_.showAndWait(set_, picture, options.timeoutMs, show_))
            return false;
    }
    return true;
}
