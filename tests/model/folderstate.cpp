/*
 * Lists a real folder as a FolderState and words the first difference between two such states.
 * Reading starts at the folder with an empty relative path and goes down into each sub-folder,
 * adding to one shared state whose keys are relative paths. The comparison goes through files,
 * then folders, then the remaining entries, and an empty text means the two are equal.
 */
#include "folderstate.h"

#include "printable.h"
#include "support/folderfixture.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readBytes(const QByteArray &path)
{
    QByteArray bytes;
    // O_NONBLOCK keeps the open from waiting for a writer should the path name a FIFO.
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return "<unreadable>";
    char buffer[4096];
    for (ssize_t got = 0; (got = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<qsizetype>(got));
    close(fd);
    return bytes;
}

void readInto(FolderState &state, const QByteArray &root, const QByteArray &relative)
{
    const QByteArray folder = relative.isEmpty() ? root : root + '/' + relative;
    FolderFixture::forEachEntry(
        folder, [&](const QByteArray &name, const QByteArray &full, const struct stat &info) {
            // No slash is put before a top-level name, so the keys read "pics" and "pics/a.png",
            // never "/pics".
            const QByteArray path = relative.isEmpty() ? name : relative + '/' + name;
            if (S_ISDIR(info.st_mode)) {
                // Recorded before going down, so an empty folder shows too.
                state.folders.insert(path);
                readInto(state, root, path);
            } else if (S_ISREG(info.st_mode)) {
                // Read-only means that the owner's write bit is off, whatever the group and others
                // may do.
                state.files[path] = {readBytes(full), (info.st_mode & S_IWUSR) == 0};
            } else {
                state.others.insert(path);
            }
        });
}

} // namespace

FolderState FolderState::read(const QByteArray &folder)
{
    FolderState state;
    readInto(state, folder, {});
    return state;
}

QString FolderState::difference(const FolderState &expected, const FolderState &actual)
{
    for (const auto &[path, file] : expected.files) {
        const auto found = actual.files.find(path);
        if (found == actual.files.end())
            return QStringLiteral("file %1 is missing").arg(Printable::bytes(path));
        if (found->second.bytes != file.bytes)
            return QStringLiteral("file %1 holds %2 bytes %3, expected %4 bytes %5")
                .arg(Printable::bytes(path))
                .arg(found->second.bytes.size())
                .arg(Printable::bytes(found->second.bytes.left(12)))
                .arg(file.bytes.size())
                .arg(Printable::bytes(file.bytes.left(12)));
        // The wording gives the actual state: when read-only was expected, the file found is
        // writable.
        if (found->second.readOnly != file.readOnly)
            return QStringLiteral("file %1 is %2")
                .arg(Printable::bytes(path),
                     file.readOnly ? QStringLiteral("writable") : QStringLiteral("read-only"));
    }
    // Paths in both states were compared above, so only the extra ones are looked for here.
    for (const auto &[path, file] : actual.files) {
        if (!expected.files.contains(path))
            return QStringLiteral("unexpected file %1").arg(Printable::bytes(path));
    }
    for (const QByteArray &path : expected.folders) {
        if (!actual.folders.contains(path))
            return QStringLiteral("folder %1 is missing").arg(Printable::bytes(path));
    }
    for (const QByteArray &path : actual.folders) {
        if (!expected.folders.contains(path))
            return QStringLiteral("unexpected folder %1").arg(Printable::bytes(path));
    }
    // Compared as whole sets; the message lists what is actually there, which may be nothing.
    if (expected.others != actual.others) {
        QStringList names;
        for (const QByteArray &path : actual.others)
            names.append(Printable::bytes(path));
        return QStringLiteral("what is neither file nor folder: %1")
            .arg(names.join(QStringLiteral(", ")));
    }
    return {};
}
