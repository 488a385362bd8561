/*
 * Shows one picture chosen by the options, then reports the time the probe measured and whether it
 * saw the picture partly drawn.
 */
#include "bench/firstpicturerun.h"

#include "bench/harnessoptions.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"

using namespace Qt::StringLiterals;

FirstPictureRun::FirstPictureRun(const PictureSet &set, std::function<void(int picture)> show,
                                 ShownProbe &probe)
    : set_(set), show_(std::move(show)), probe_(probe)
{
}

bool FirstPictureRun::run(const HarnessOptions &options)
{
    // The index comes from the command line, so it is checked before it is used; an empty set
    // refuses even 0.
    if (options.picture < 0 || options.picture >= set_.count()) {
        ResultLog::fail(u"no picture %1 to open"_s.arg(options.picture));
        return false;
    }
    if (!probe_.showAndWait(set_, options.picture, options.timeoutMs, show_))
        return false;
    ResultLog::report(options.figure + u"_ms"_s, probe_.elapsedMs());
    ResultLog::report(options.figure + u"_banded"_s, probe_.partlyDrawnSeen() ? 1 : 0);
    return true;
}
