#include "platform/files/pathsplitter.h"

void PathSplitter::setFileName(const QString &fullPath)
{
    const qsizetype slash = fullPath.lastIndexOf(u'/');
    if (slash < 0) {
        folder_.clear();
        name_ = fullPath;
        return;
    }
    // A doubled separator before the name is no part of the folder: "/pics//a.jpg" lies in "/pics".
    qsizetype end = slash;
    while (end > 0 && fullPath.at(end - 1) == u'/')
        --end;
    folder_ = end == 0 ? QStringLiteral("/") : fullPath.left(end);
    name_ = fullPath.mid(slash + 1);
}
