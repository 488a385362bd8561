#pragma once

#include <QString>

// What a folder costs outside the program: the user's own tool, which reads
// the names and sorts them naturally, and the file system's floor, reading
// the names alone.
namespace FolderBaselines {

// Milliseconds that `ls -1v folder` takes, output discarded; negative if it failed.
double lsMs(const QString &folder);

// Milliseconds that reading the folder's names takes, without sorting them.
double readdirMs(const QString &folder);

} // namespace FolderBaselines
