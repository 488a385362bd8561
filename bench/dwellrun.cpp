#include "bench/dwellrun.h"

#include "bench/boundedwait.h"
#include "bench/harnessoptions.h"
#include "bench/picturefixtures.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"

using namespace Qt::StringLiterals;

DwellRun::DwellRun(std::function<void(int picture)> show, ShownProbe &probe)
    : show_(std::move(show)), probe_(probe)
{
}

bool DwellRun::showAndWait(int picture, const HarnessOptions &options)
{
    probe_.arm(PictureFixtures::tint(picture, options.pictures));
    show_(picture);
    if (BoundedWait::until([this] { return probe_.shown(); }, options.timeoutMs))
        return true;
    ResultLog::fail(u"picture %1 never showed"_s.arg(picture));
    return false;
}

bool DwellRun::run(const HarnessOptions &options)
{
    if (!showAndWait(0, options))
        return false;
    for (int step = 1; step <= options.timedSteps; ++step) {
        const int picture = step % options.pictures;
        BoundedWait::settle(options.dwellMs);
        if (!showAndWait(picture, options))
            return false;
        ResultLog::report(options.figure + u"_ms"_s, probe_.elapsedMs());
        if (!options.back)
            continue;
        BoundedWait::settle(options.dwellMs);
        if (!showAndWait((picture + options.pictures - 1) % options.pictures, options))
            return false;
        ResultLog::report(options.figure + u"_back_ms"_s, probe_.elapsedMs());
        BoundedWait::settle(options.dwellMs);
        if (!showAndWait(picture, options))
            return false;
    }
    return true;
}
