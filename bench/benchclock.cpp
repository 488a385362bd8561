/*
 * Reads the monotonic clock as whole nanoseconds and gives the time since an earlier reading in
 * milliseconds.
 */
#include "bench/benchclock.h"

#include <time.h>

namespace BenchClock {

qint64 nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double msSince(qint64 startNs)
{
    return double(nowNs() - startNs) / 1e6;
}

} // namespace BenchClock
