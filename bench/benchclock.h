#pragma once

#include <QtGlobal>

// The system-wide monotonic clock, which a parent and its child read alike, so
// that a child can tell how long ago it was spawned.
namespace BenchClock {

qint64 nowNs();

// Milliseconds from a reading of nowNs() until now.
double msSince(qint64 startNs);

} // namespace BenchClock
