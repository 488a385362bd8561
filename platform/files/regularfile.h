#pragma once

#include <QByteArray>
#include <sys/stat.h>

class SystemCalls;

// Opens a path for reading only if what it names is a regular file when
// opened. The open never blocks and never takes a terminal, so a FIFO or a
// device put in a file's place is not waited on, and the descriptor's own
// metadata, not the path's, decides: another program may swap the file
// between a look at the path and the open. Callers that must never open a
// FIFO at all look at the path's metadata first. A signal that interrupts a
// call has it made again.
namespace RegularFile {

struct Opened
{
    // The descriptor, which the caller closes; -1 when nothing is open.
    int fd = -1;
    // The open file's metadata, when fd is open.
    struct stat info = {};
    // The error of a failed open or fstat; 0 when the file opened but was
    // not a regular file (its descriptor is closed again).
    int error = 0;
};

Opened open(SystemCalls &calls, const QByteArray &path);

} // namespace RegularFile
