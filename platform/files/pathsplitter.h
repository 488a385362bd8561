#pragma once

#include <QString>

// Splits a full path into its folder and its plain file name, the way the
// opened picture's path is taken apart before the listing moves to its folder.
class PathSplitter
{
public:
    void setFileName(const QString &fullPath);

    // The folder of the last path set, as a full path without a trailing
    // separator (except for the root folder itself).
    QString Path() const { return folder_; }
    // The plain file name of the last path set.
    QString FileName() const { return name_; }

private:
    QString folder_;
    QString name_;
};
