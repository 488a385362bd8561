#pragma once

#include <QByteArray>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

class QUrl;

// Which local files may be read before the user asks for them, and how to
// tell later that a file is still the one that was read.
namespace PictureFile {

// A file as the system knows it: the same identity, size, modification and
// change time mean the same content, as far as anything short of reading it
// can tell. A file rewritten in place may get its old size and modification
// time back (cp -p, rsync -t --inplace, tar), but the system sets the change
// time at every write and no program can set it back.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const Identity &) const = default;
};

size_t qHash(const Identity &identity, size_t seed = 0);

// The file's bytes on disk, for a file:// address; empty for any other.
QByteArray localPath(const QUrl &url);

// The identity of a regular file of this metadata; nothing for anything else.
std::optional<Identity> identityOf(const struct stat &info);

// The regular file at path, following links; nothing for anything else.
std::optional<Identity> identify(const QByteArray &path);

// True for a regular file that the engine shows as a picture document and
// nothing else: its name ends as a picture's does (the engine picks the
// document type by the name) and its first bytes are a JPEG, PNG, GIF, WebP
// or BMP signature. SVG is never one, since an SVG document runs scripts.
// FIFOs and devices are judged by their metadata and never opened.
bool isPicture(const QByteArray &path);

} // namespace PictureFile
