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
        // Set when a copy was refused only because another file has the
        // destination's name and replacing it was not asked for.
        bool destinationExists = false;

        static Result success() { return {}; }
        static Result failure(QString why) { return {false, std::move(why)}; }
    };

    virtual ~FileService() = default;

    // Removes one regular file or link. Unless forced, a file without write
    // permission for us is refused, as a read-only file is. Folders, FIFOs,
    // sockets and devices are never removed.
    virtual Result DeleteFile(const QString &path, bool force);

    // Copies one regular file (or the regular file a link names) to a new
    // path, keeping its permissions and modification time. The copy is
    // written to a temporary file beside the destination, flushed to disk and
    // then moved over the destination in one step, so the destination is
    // either untouched or complete, and a failure leaves no temporary file.
    // A destination that is the source itself, by identity rather than by
    // spelling, is refused. Another file at the destination is replaced only
    // with overwrite on, and never when it is read-only.
    virtual Result CopyFile(const QString &source, const QString &destination, bool overwrite);
};
