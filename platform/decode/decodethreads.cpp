/*
 * Counts the processors the calling thread may run on, clamped to 1 to 8; a failed affinity query
 * counts as one.
 */
#include "platform/decode/decodethreads.h"

#include <algorithm>
#include <sched.h>

namespace DecodeThreads {

int available()
{
    constexpr int MostThreads = 8;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors =
        sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    return std::clamp(processors, 1, MostThreads);
}

} // namespace DecodeThreads
