#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The names of one folder's files, in the order a file manager shows them.
//
// Listed are regular files and links to regular files; sub-folders, hidden
// (dot) files, FIFOs, sockets and devices are left out, and none of them is
// ever opened. The names are read when the folder is set and on Refresh, and
// not in between.
class FolderListing
{
public:
    QString Path() const { return path_; }
    void setPath(const QString &folder);

    // The plain name at a position; the empty name outside 0 .. ListCount() - 1.
    QString List(qint64 index) const;
    qint64 ListCount() const { return names_.size(); }

    void Refresh();

    // Why a folder cannot be listed, or nothing when it can: it is opened for
    // reading by its own bytes and closed again.
    static std::optional<QString> whyUnlistable(const QString &folder);

private:
    QString path_;
    QStringList names_;
};
