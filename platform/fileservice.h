#pragma once

#include <QString>

#include <utility>

// The file operations of the picture commands. Each either does its whole
// job or fails with a reason that can be shown to the user.
class FileService
{
public:
    struct Result
    {
        bool ok = true;
        QString reason;

        static Result success() { return {}; }
        static Result failure(QString why) { return {false, std::move(why)}; }
    };

    virtual ~FileService() = default;

    // Removes one regular file or link. Unless forced, a file without write
    // permission for us is refused, as a read-only file is. Folders, FIFOs,
    // sockets and devices are never removed.
    virtual Result DeleteFile(const QString &path, bool force);
};
