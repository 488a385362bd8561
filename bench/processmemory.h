#pragma once

#include <QtGlobal>

// The proportional set size of a process and all its descendants, the web
// engine's helper processes among them, read from /proc.
namespace ProcessMemory {

// In kilobytes; 0 if the process cannot be read.
qint64 treePssKb(qint64 pid);

} // namespace ProcessMemory
