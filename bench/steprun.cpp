#include "bench/steprun.h"

#include "bench/boundedwait.h"
#include "bench/harnessoptions.h"
#include "bench/picturefixtures.h"
#include "bench/processmemory.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Lets the engine finish what a shown picture sets off before memory is read.
constexpr int SettleMs = 500;

} // namespace

StepRun::StepRun(std::function<void(int picture)> show, ShownProbe &probe)
    : show_(std::move(show)), probe_(probe)
{
}

bool StepRun::showAndWait(int step, const HarnessOptions &options)
{
    const int picture = step % options.pictures;
    probe_.arm(PictureFixtures::tint(picture, options.pictures));
    show_(picture);
    if (BoundedWait::until([this] { return probe_.shown(); }, options.timeoutMs))
        return true;
    ResultLog::fail(u"picture %1 never showed"_s.arg(picture));
    return false;
}

bool StepRun::run(const HarnessOptions &options)
{
    const qint64 self = QCoreApplication::applicationPid();
    if (!showAndWait(0, options))
        return false;
    BoundedWait::settle(SettleMs);
    ResultLog::report(u"memory_one_kb"_s, double(ProcessMemory::treePssKb(self)));

    for (int step = 1; step <= options.steps; ++step) {
        if (!showAndWait(step, options))
            return false;
        if (step <= options.timedSteps)
            ResultLog::report(u"step_ms"_s, probe_.elapsedMs());
    }
    if (options.steps <= options.timedSteps)
        return true;
    BoundedWait::settle(SettleMs);
    ResultLog::report(u"memory_after_kb"_s, double(ProcessMemory::treePssKb(self)));
    return true;
}
