#pragma once

#include "folderstate.h"

#include <QString>
#include <QStringList>
#include <optional>

// A plain model of what the picture commands do to the cursor, the folder
// listing and the user's files, written from the rules of the cursor, the
// file commands and the slide show, with none of the program's code but the
// listing's sort order. The runner drives it beside the real program and
// compares the two after every action.
class ReferenceModel
{
public:
    // The model of a program started in folder, a folder below root; root
    // holds initial.
    ReferenceModel(const QString &rootPath, const QString &startFolder, FolderState initial);

    // What the user does.
    void space();
    void backspace();
    void deletePicture();
    void rename(const QString &answer, bool replace);
    void open(const QString &chosen);

    // What a path below root ("" for root itself) names.
    enum class Entry
    {
        Missing,
        File,
        Folder,
        Other, // a FIFO or a socket
        BadParent
    };
    Entry entry(const QByteArray &relative) const;
    // The path below root that a full path names, its ".." resolved as the
    // system resolves them; nothing for a path outside root or one that
    // passes through a folder that does not exist.
    std::optional<QByteArray> relative(const QString &path) const;
    // The folder's own path below root.
    QByteArray folderEntry() const;
    // The path below root that Rename with this answer copies to.
    std::optional<QByteArray> renameDestination(const QString &answer) const;

    // The cursor.
    qint64 CurrentIndex = 0;
    QString CurrentFile;
    QString CurrentFolder;
    // The listing, as last read.
    QString listingPath;
    QStringList listing;
    // What the window shows and asks.
    QString caption = QStringLiteral("Lumora");
    QString lastAddress;
    int navigations = 0;
    int messages = 0;
    int prompts = 0;
    int questions = 0;

    // The files, changed by the commands and by other programs alike.
    FolderState disk;

    QString root;
    QString folder;

private:
    struct CopyResult
    {
        bool ok = false;
        bool destinationExists = false;
    };

    void show();
    QStringList read(const QString &listed) const;
    bool deleteFile(const QString &path);
    CopyResult copyFile(const QString &from, const QString &to, bool overwrite);
};
