#pragma once

#include <QString>
#include <optional>

class QUrl;

// The page a view shows in place of an address it cannot display: a file of
// a kind the engine would only download, a load that failed or was refused,
// a missing or unreadable file, a FIFO or a device. It names the address and
// says in words why it is not shown. File names are written by strangers, so
// the name is escaped, and the page runs no script and loads nothing.
namespace NotShownPage {

// The page for the address, with the reason as a sentence.
QString html(const QUrl &url, const QString &reason);

// The page's title, and so the window's caption: the name and "(not shown)".
QString title(const QUrl &url);

// What the page calls the address: a local file's own name, or the whole
// address for anything else.
QString nameOf(const QUrl &url);

// Why an address is not even handed to the engine: one of the engine's
// debugging addresses that crash or hang it, a local file that cannot be
// shown by its metadata (missing, unreadable, a FIFO, socket or device), or
// a document that may run an XSLT stylesheet (TransformCheck).
// Nothing for a file or folder the engine can read and for any other address.
std::optional<QString> reasonBeforeLoading(const QUrl &url);

// Why a load the engine ended without showing the address did so, from the
// engine's error code and text.
QString reasonForError(int errorCode, const QString &errorText);

} // namespace NotShownPage
