/*
 * Keeps the position in the folder's listing and the file on show in step. A step changes
 * CurrentIndex, and one shared helper then builds the folder and file from the listing and hands
 * the address to the host. A delete shows its successor by setting the position one back and
 * having the host press Space.
 */
#include "browsing/picturecursor.h"

#include "browsing/picturehost.h"
#include "platform/files/folderlisting.h"
#include "platform/files/pathsplitter.h"
#include "platform/files/readahead.h"

PictureCursor::PictureCursor(FolderListing &listing, const PathSplitter &splitter,
                             FileService &files, PictureHost &host)
    : listing_(listing), splitter_(splitter), files_(files), host_(host)
{
}

QString PictureCursor::folderPrefix(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void PictureCursor::ShowNextPicture()
{
    const qint64 n = listing_.ListCount();
    // Equality only: a position already past the end moves one further out.
    CurrentIndex = CurrentIndex == n - 1 ? 0 : CurrentIndex + 1;
    showAtCurrentIndex();
}

void PictureCursor::ShowPreviousPicture()
{
    const qint64 n = listing_.ListCount();
    CurrentIndex = CurrentIndex != 0 ? CurrentIndex - 1 : n - 1;
    showAtCurrentIndex();
}

void PictureCursor::LocateOpenedPicture()
{
    // Stays 0 when no name matches; if several do, the last one wins.
    CurrentIndex = 0;
    const QString wanted = splitter_.FileName();
    const qint64 n = listing_.ListCount();
    for (qint64 i = 0; i < n; ++i) {
        if (listing_.List(i) == wanted)
            CurrentIndex = i;
    }
}

FileService::Result PictureCursor::DeleteCurrentPicture()
{
    if (CurrentFile.isEmpty())
        return FileService::Result::success();
    FileService::Result deleted = files_.DeleteFile(CurrentFile, false);
    if (!deleted.ok())
        return deleted;
    // One back, so that the Space lands on the file that moved up: deleting at 2 of five files
    // sets 1, and the step returns to 2. Deleting at 4 sets 3, now the last of four, and the step
    // wraps to 0.
    CurrentIndex = CurrentIndex == 0 ? -1 : CurrentIndex - 1;
    listing_.Refresh();
    host_.pressSpace();
    return deleted;
}

void PictureCursor::showAtCurrentIndex()
{
    CurrentFolder = folderPrefix(listing_.Path());
    CurrentFile = CurrentFolder + listing_.List(CurrentIndex);
    host_.showAddress(CurrentFile);
}

std::optional<QString> PictureCursor::nextAddress() const
{
    const qint64 n = listing_.ListCount();
    if (n < 2 || CurrentIndex < 0 || CurrentIndex >= n)
        return std::nullopt;
    return CurrentFolder + listing_.List((CurrentIndex + 1) % n);
}

void PictureCursor::warmNeighbours() const
{
    const std::optional<QString> next = nextAddress();
    if (!next)
        return;
    ReadAhead::hint(*next);
    const qint64 n = listing_.ListCount();
    // With two files the previous one is also the next, already hinted. Adding n keeps the
    // remainder from going negative: at 0 of 3, (0 + 3 - 1) % 3 is 2.
    if (n > 2)
        ReadAhead::hint(CurrentFolder + listing_.List((CurrentIndex + n - 1) % n));
}
