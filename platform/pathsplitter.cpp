/*
 * Splits a path at its last slash.
 */
#include "platform/pathsplitter.h"

void PathSplitter::setFileName(const QString &fullPath)
{
    const qsizetype slash = fullPath.lastIndexOf(u'/');
    if (slash < 0) {
        folder_.clear();
        name_ = fullPath;
        return;
    }
    // A file in the root keeps "/" as its folder.
    folder_ = slash == 0 ? QStringLiteral("/") : fullPath.left(slash);
    name_ = fullPath.mid(slash + 1);
}
