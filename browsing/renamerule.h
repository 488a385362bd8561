#pragma once

#include <QString>

// Where a picture goes when it is given a new name: its folder, the name as
// typed, and the last four characters of its old path taken as they come,
// whether or not they are its extension (a.jpg with b gives b.jpg, photo.jpeg
// with b gives bjpeg). A path separator in the name names a sub-folder.
class RenameRule
{
public:
    static QString newPath(const QString &folderPrefix, const QString &oldPath,
                           const QString &answer);

    // The last four characters of a path, or the whole path when it is
    // shorter. A character outside the Basic Multilingual Plane counts as
    // one, so a name is never cut inside it.
    static QString lastFourCharacters(const QString &path);
};
