#include "bench/steprun.h"

#include "bench/boundedwait.h"
#include "bench/harnessoptions.h"
#include "bench/pictureset.h"
#include "bench/processmemory.h"
#include "bench/resultlog.h"
#include "bench/samples.h"
#include "bench/shownprobe.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Lets the engine finish what a shown picture sets off before memory is read.
constexpr int SettleMs = 500;

// Memory after all steps is the median of a reading after each of the last
// so many tenth steps: an engine's caches grow and are purged in waves, and a
// single reading would catch each side at a chance point of its wave.
constexpr int AfterReadings = 10;
constexpr int AfterSpacing = 10;

} // namespace

StepRun::StepRun(const PictureSet &set, std::function<void(int picture)> show, ShownProbe &probe)
    : set_(set), show_(std::move(show)), probe_(probe)
{
}

bool StepRun::run(const HarnessOptions &options)
{
    const qint64 self = QCoreApplication::applicationPid();
    if (!probe_.showAndWait(set_, 0, options.timeoutMs, show_))
        return false;
    BoundedWait::settle(SettleMs);
    ResultLog::report(u"memory_one_kb"_s, double(ProcessMemory::treePssKb(self)));

    Samples after;
    for (int step = 1; step <= options.steps; ++step) {
        if (!probe_.showAndWait(set_, step % set_.count(), options.timeoutMs, show_))
            return false;
        if (step <= options.timedSteps) {
            ResultLog::report(u"step_ms"_s, probe_.elapsedMs());
            continue;
        }
        const int left = options.steps - step;
        if (left % AfterSpacing == 0 && left < AfterReadings * AfterSpacing) {
            BoundedWait::settle(SettleMs);
            after.add(double(ProcessMemory::treePssKb(self)));
        }
    }
    if (!after.isEmpty())
        ResultLog::report(u"memory_after_kb"_s, after.median());
    return true;
}
