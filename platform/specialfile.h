#pragma once

class QUrl;

// FIFOs, sockets and devices on the disk. The engine opens a file address to
// read it and would wait on such a file for good, and with it every later
// load and the program's end.
namespace SpecialFile {

// Whether a file: address names, after its links, something that is neither
// a regular file nor a folder. Only the metadata is read; nothing is opened.
bool isNamedBy(const QUrl &url);

} // namespace SpecialFile
