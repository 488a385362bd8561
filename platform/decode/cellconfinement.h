#pragma once

#include <cstdint>

// The confinement of the decoder cell, for good: once applied, the process
// opens no path, reaches no socket but those it holds, starts no process
// (threads only), signals no other process and uses no more memory and
// processor time than its bounds. It is applied once the process has loaded
// everything it decodes with.
namespace CellConfinement {

struct Bounds
{
    // The address space and the data the process may map, in bytes.
    std::uint64_t addressSpace = 0;
    std::uint64_t data = 0;
    // The processor time the process may use over its life, in seconds.
    std::uint64_t lifetimeSeconds = 0;
};

// Applies it all to the calling process (and threads started after); false
// when any part could not be applied, and then the process must not go on.
bool apply(const Bounds &bounds);

// Its parts, each of which apply() takes in turn.
// The bounds of memory, processor time, descriptors and core files.
bool boundResources(const Bounds &bounds);
// No new privileges, then Landlock handling every right the running kernel
// knows, with no path and no port allowed, abstract sockets and signals
// scoped to the process.
bool restrictFiles();
// The allow-list of system calls.
bool filterSystemCalls();

// Bounds the processor time of what the process does next to seconds more
// than it has used so far; false when that would pass its lifetime's bound.
bool limitNextTask(std::uint64_t seconds);

} // namespace CellConfinement
