/*
 * Carries out Open, Rename and Print by driving the dialogs, the folder listing, the file service
 * and the picture cursor in turn. Open fills the splitter and the listing before the cursor looks
 * for its place, since the cursor reads both. Rename is a copy followed by a delete, and a copy
 * that reports anything but full success ends it before the delete.
 */
#include "browsing/filecommands.h"

#include "browsing/commandhost.h"
#include "browsing/picturecursor.h"
#include "browsing/renamerule.h"
#include "platform/files/fileservice.h"
#include "platform/files/folderlisting.h"
#include "platform/files/pathsplitter.h"
#include "platform/ui/dialogs.h"

FileCommands::FileCommands(PictureCursor &cursor, PathSplitter &splitter, FolderListing &listing,
                           Dialogs &dialogs, FileService &files, CommandHost &host)
    : cursor_(cursor), File1(splitter), File2(listing), dlgCommonDialog(dialogs), files_(files),
      host_(host)
{
}

bool FileCommands::Open()
{
    const QString chosen = dlgCommonDialog.ShowOpen();
    if (chosen.isEmpty())
        return false;
    // A folder that cannot be listed refuses the whole command: the cursor
    // must not name a file that is not on show, or Del would take it.
    PathSplitter probe;
    // A splitter of its own, so that File1 still holds the former path when the folder is refused.
    probe.setFileName(chosen);
    const QString folder = probe.Path();
    if (const std::optional<QString> why = FolderListing::whyUnlistable(folder)) {
        dlgCommonDialog.showMessage(
            tr("Could not open \"%1\".\nIts folder \"%2\" cannot be read.\n%3")
                .arg(chosen, folder, *why));
        return false;
    }
    cursor_.CurrentFile = chosen;
    File1.setFileName(chosen);
    File2.setPath(folder);
    // Taken from the listing once it has moved, the same way a step takes it.
    cursor_.CurrentFolder = PictureCursor::folderPrefix(File2.Path());
    cursor_.LocateOpenedPicture();
    host_.showAddress(cursor_.CurrentFile);
    host_.applyLayout();
    return true;
}

void FileCommands::Rename()
{
    if (cursor_.CurrentFile.isEmpty())
        return;
    const QString answer = dlgCommonDialog.InputBox(tr("enter the name"));
    if (answer.isEmpty())
        return;
    // The file is taken as it stands once the input box has closed.
    const QString oldPath = cursor_.CurrentFile;
    // With CurrentFolder /p/, the old path /p/a.jpg and the answer b this gives /p/b.jpg.
    const QString newPath = RenameRule::newPath(cursor_.CurrentFolder, oldPath, answer);
    if (!copyForRename(oldPath, newPath))
        return;
    // Not forced, so a read-only original is refused. Both files then stay, and the cursor still
    // names the old one.
    const FileService::Result removed = files_.DeleteFile(oldPath, false);
    if (!removed.ok()) {
        dlgCommonDialog.showMessage(tr("\"%1\" was copied to \"%2\", but could not be removed.\n%3")
                                        .arg(oldPath, newPath, removed.reason));
        return;
    }
    cursor_.CurrentFile = newPath;
    host_.showCaption(cursor_.CurrentFile);
    File2.Refresh();
}

void FileCommands::Print()
{
    dlgCommonDialog.ShowPrinter();
}

bool FileCommands::copyForRename(const QString &from, const QString &to)
{
    using Outcome = FileService::Result::Outcome;
    // The first try does not overwrite, so a taken name comes back as an outcome the user can be
    // asked about.
    FileService::Result copied = files_.CopyFile(from, to, false);
    if (copied.outcome == Outcome::DestinationTaken) {
        // Another file has the new name: it goes only when the user says so.
        if (!dlgCommonDialog.askYesNo(
                tr("\"%1\" already exists.\nDo you want to replace it?").arg(to)))
            return false;
        copied = files_.CopyFile(from, to, true);
    }
    switch (copied.outcome) {
    case Outcome::Done:
        return true;
    // The new file is in place by now, yet returning false keeps Rename from deleting the
    // original, so both remain.
    case Outcome::NotDurable:
        dlgCommonDialog.showMessage(
            tr("\"%1\" was copied to \"%2\", but the copy may not last a power failure, so "
               "\"%1\" was kept.\n%3")
                .arg(from, to, copied.reason));
        return false;
    case Outcome::Failed:
    case Outcome::DestinationTaken:
        break;
    }
    dlgCommonDialog.showMessage(
        tr("Could not rename \"%1\" to \"%2\".\n%3").arg(from, to, copied.reason));
    return false;
}
