#pragma once

// How many threads one picture's decode may spread over: the processors the
// decoder may run on, up to a few. The decoder cannot read /sys, so this is
// counted from its own affinity.
namespace DecodeThreads {

// At least one, at most eight.
int available();

} // namespace DecodeThreads
