#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <set>

// Everything below one folder, by paths relative to it ("pics/a.png",
// "pics/sub", "pics/.hidden"), the way both the reference model and the real
// disk describe it.
struct FolderState
{
    struct File
    {
        QByteArray bytes;
        bool readOnly = false;

        bool operator==(const File &) const = default;
    };

    std::map<QByteArray, File> files;
    std::set<QByteArray> folders;
    // What is neither a file nor a folder: FIFOs and sockets.
    std::set<QByteArray> others;

    bool operator==(const FolderState &) const = default;

    // Reads a real folder, hidden entries and sub-folders included, so that a
    // temporary file left behind shows.
    static FolderState read(const QByteArray &folder);

    // The first entry in which two states differ, for a failure message.
    static QString difference(const FolderState &expected, const FolderState &actual);
};
