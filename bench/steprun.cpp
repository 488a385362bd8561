#include "bench/steprun.h"

#include "bench/boundedwait.h"
#include "bench/harnessoptions.h"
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

bool StepRun::run(const HarnessOptions &options)
{
    const qint64 self = QCoreApplication::applicationPid();
    if (!probe_.showAndWait(0, options, show_))
        return false;
    BoundedWait::settle(SettleMs);
    ResultLog::report(u"memory_one_kb"_s, double(ProcessMemory::treePssKb(self)));

    for (int step = 1; step <= options.steps; ++step) {
        if (!probe_.showAndWait(step % options.pictures, options, show_))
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
