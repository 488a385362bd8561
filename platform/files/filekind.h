#pragma once

#include <QByteArray>

class QUrl;

// What a file: address names on the disk, decided from the bytes of its path
// (a name that is not valid UTF-8 is percent-encoded byte by byte), after
// its links. Only the metadata is read; nothing is opened.
namespace FileKind {

// A FIFO, socket or device: neither a regular file nor a folder. The engine
// opens a file address to read it and would wait on such a file for good,
// and with it every later load and the program's end.
bool isSpecial(const QUrl &url);

// A folder.
bool isFolder(const QUrl &url);

// Where the file really lies, every link on its way resolved; empty for one
// that is not there.
QByteArray realPath(const QUrl &url);

} // namespace FileKind
