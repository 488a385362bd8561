/*
 * Builds a renamed picture's path from text alone, without looking at the disk.
 */
#include "browsing/renamerule.h"

QString RenameRule::newPath(const QString &folderPrefix, const QString &oldPath,
                            const QString &answer)
{
    return folderPrefix + answer + lastFourCharacters(oldPath);
}

QString RenameRule::lastFourCharacters(const QString &path)
{
    qsizetype start = path.size();
    for (int counted = 0; counted < 4 && start > 0; ++counted) {
        --start;
        // Takes both halves of a surrogate pair as one character, so four can span eight UTF-16
        // units.
        if (start > 0 && path.at(start).isLowSurrogate() && path.at(start - 1).isHighSurrogate())
            --start;
    }
    return path.mid(start);
}
