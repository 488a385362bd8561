#pragma once

#include "platform/files/fileservice.h"

#include <QString>
#include <optional>

class FolderListing;
class PathSplitter;
class PictureHost;

// The picture on show and its place in its folder's listing.
//
// Positions are 64-bit, so folders of any size step correctly; within the
// 16-bit range they behave exactly as the classic 16-bit cursor did.
class PictureCursor
{
public:
    PictureCursor(FolderListing &listing, const PathSplitter &splitter, FileService &files,
                  PictureHost &host);

    QString CurrentFile;
    QString CurrentFolder;
    qint64 CurrentIndex = 0;

    void ShowNextPicture();
    void ShowPreviousPicture();
    void LocateOpenedPicture();
    // Deletes CurrentFile and shows the file that takes its place. Nothing
    // after a failed delete runs.
    FileService::Result DeleteCurrentPicture();
    // The address a Space shows next, as the host's showAddress would get
    // it; nothing while no other file is listed or the position is outside
    // the listing.
    std::optional<QString> nextAddress() const;
    // Has the files that a Space or a Backspace shows next read into the
    // system's cache, so that a cold disk does not slow the next step.
    // Called once the picture on show has loaded, so that it does not
    // compete with it.
    void warmNeighbours() const;

    // The listing's folder followed by the path separator, unless it already ends in one.
    static QString folderPrefix(const QString &folder);

private:
    void showAtCurrentIndex();

    FolderListing &listing_;
    const PathSplitter &splitter_;
    FileService &files_;
    PictureHost &host_;
};
