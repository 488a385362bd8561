#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

class SystemCalls;

// The file operations of the picture commands. Each either does its whole
// job or fails with a reason that can be shown to the user.
//
// Every system call goes through a SystemCalls, the real one unless a test
// gives another. A call that a signal interrupts (EINTR) is made again; any
// other error ends the operation with the files as described below.
class FileService
{
public:
    struct Result
    {
        enum class Outcome
        {
            Done,
            Failed,
            // A copy refused only because another file has the destination's
            // name and replacing it was not asked for.
            DestinationTaken,
            // A copy complete at the destination, of which only making the
            // folder's new entry durable failed.
            NotDurable
        };

        Outcome outcome = Outcome::Done;
        QString reason;

        bool ok() const { return outcome == Outcome::Done; }

        static Result success() { return {}; }
        static Result failure(QString why) { return {Outcome::Failed, std::move(why)}; }
    };

    FileService();
    explicit FileService(SystemCalls &calls);
    virtual ~FileService() = default;
    FileService(const FileService &) = delete;
    FileService &operator=(const FileService &) = delete;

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
    // with overwrite on, and never when it is read-only. The source is never
    // changed.
    virtual Result CopyFile(const QString &source, const QString &destination, bool overwrite);

private:
    int moveIntoPlace(const QByteArray &from, const QByteArray &to, bool overwrite, bool &moved);

    SystemCalls &calls_;
};
