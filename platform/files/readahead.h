#pragma once

#include <QString>

// Asks the kernel to start reading a file into its cache in the background,
// so that showing it a moment later does not wait for a cold disk.
namespace ReadAhead {

// Only a regular file is opened, without blocking and without following a
// final link to something else; anything else, or a file that is gone, is
// passed over.
void hint(const QString &path);

} // namespace ReadAhead
