#pragma once

#include <QCoreApplication>
#include <QString>

class CommandHost;
class Dialogs;
class FileService;
class FolderListing;
class PathSplitter;
class PictureCursor;

// The File menu's commands on the picture cursor: Open, Rename and Print.
// Open and Rename stop at the first step that fails and tell the user which
// file failed and why; the steps before it keep their effect.
class FileCommands
{
    Q_DECLARE_TR_FUNCTIONS(FileCommands)

public:
    FileCommands(PictureCursor &cursor, PathSplitter &splitter, FolderListing &listing,
                 Dialogs &dialogs, FileService &files, CommandHost &host);

    // Picks a file, moves the listing to its folder, places the cursor on it
    // and shows it. False when no file was chosen or its folder cannot be
    // listed, and then nothing has changed.
    bool Open();
    // Gives CurrentFile a new name by a copy that is complete before the old file goes.
    void Rename();
    // Shows the printer dialog; nothing is printed.
    void Print();

private:
    bool copyForRename(const QString &from, const QString &to);

    PictureCursor &cursor_;
    PathSplitter &File1;
    FolderListing &File2;
    Dialogs &dlgCommonDialog;
    FileService &files_;
    CommandHost &host_;
};
