#include "bench/dwellrun.h"

#include "bench/boundedwait.h"
#include "bench/harnessoptions.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"

using namespace Qt::StringLiterals;

DwellRun::DwellRun(std::function<void(int picture)> show, ShownProbe &probe)
    : show_(std::move(show)), probe_(probe)
{
}

bool DwellRun::run(const HarnessOptions &options)
{
    if (!probe_.showAndWait(0, options, show_))
        return false;
    for (int step = 1; step <= options.timedSteps; ++step) {
        const int picture = step % options.pictures;
        BoundedWait::settle(options.dwellMs);
        if (!probe_.showAndWait(picture, options, show_))
            return false;
        ResultLog::report(options.figure + u"_ms"_s, probe_.elapsedMs());
        if (!options.back)
            continue;
        BoundedWait::settle(options.dwellMs);
        if (!probe_.showAndWait((picture + options.pictures - 1) % options.pictures, options,
                                show_))
            return false;
        ResultLog::report(options.figure + u"_back_ms"_s, probe_.elapsedMs());
        BoundedWait::settle(options.dwellMs);
        if (!probe_.showAndWait(picture, options, show_))
            return false;
    }
    return true;
}
