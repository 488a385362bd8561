/*
 * Decides whether an address can be shown, and makes the page that stands in for one that cannot.
 * reasonBeforeLoading() looks at the address and the file's metadata before a load, while
 * reasonForError() puts a failed load into words; either sentence can go to html() as its reason.
 * Nothing is kept between calls.
 */
#include "platform/web/notshownpage.h"

#include "platform/files/filereason.h"
#include "platform/files/namecodec.h"
#include "platform/files/picturefile.h"
#include "platform/files/systemcalls.h"
#include "platform/web/guardedpage.h"
#include "platform/web/transformverdicts.h"

#include <QCoreApplication>
#include <QUrl>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Looks the text up under the context "NotShownPage", which translations must use too; without one
// the English text comes back. A translation has to keep any %1.
QString tr(const char *text)
{
    return QCoreApplication::translate("NotShownPage", text);
}

// The engine's network error codes that a user meets; the rest are named by
// the engine's own text.
QString reasonForKnownError(int errorCode)
{
    // Codes with the same meaning to a user share a sentence. The empty string of the default
    // tells reasonForError() to fall back on the engine's text.
    switch (errorCode) {
    case -3:
        return tr("Lumora does not show files of this kind.");
    case -6:
        return tr("This file does not exist.");
    case -10:
        return tr("This file cannot be read.");
    case -20:
    case -27:
        return tr("Lumora does not open this address.");
    case -102:
        return tr("The connection was refused.");
    case -105:
    case -137:
        return tr("This host could not be found.");
    case -106:
        return tr("There is no network connection.");
    case -118:
        return tr("The connection timed out.");
    case -300:
        return tr("This is not an address that can be opened.");
    default:
        return {};
    }
}

// Expects a mode that is neither a regular file nor a folder, which the caller has ruled out; the
// last sentence takes whatever the tests do not name.
QString reasonForMode(mode_t mode)
{
    if (S_ISFIFO(mode))
        return tr("This is a named pipe (FIFO), which has no content to show.");
    if (S_ISSOCK(mode))
        return tr("This is a socket, which has no content to show.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return tr("This is a device, which Lumora does not read.");
    return tr("This is not a file with content to show.");
}

} // namespace

namespace NotShownPage {

QString nameOf(const QUrl &url)
{
    const QByteArray path = PictureFile::localPath(url);
    if (path.isEmpty())
        return url.toString();
    // One trailing slash is dropped so that a folder has a name: "/home/pics/" gives "pics". The
    // root stays "/", has no name after its slash, and is shown as the path itself.
    const QByteArray trimmed = path.endsWith('/') && path.size() > 1 ? path.chopped(1) : path;
    const QByteArray name = trimmed.mid(trimmed.lastIndexOf('/') + 1);
    return NameCodec::decode(name.isEmpty() ? trimmed : name);
}

QString title(const QUrl &url)
{
    return tr("%1 (not shown)").arg(nameOf(url));
}

QString html(const QUrl &url, const QString &reason)
{
    // The policy forbids every script and every load, the page's own
    // included, whatever the text inside it. The page has one place that
    // can hold the focus: the engine passes the keys out of a page that has
    // none, on to the window's next control, when it is loaded.
    static const QString page =
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "style-src 'unsafe-inline'\">"
                       "<title>%1</title>"
                       "<style>body{font:14px sans-serif;color:#333;margin:2em}"
                       "h1{font-size:18px;word-break:break-all}</style></head>"
                       "<body><h1>%2</h1><p>%3</p></body></html>");
    // All three texts go in with one call, so a "%2" or "%3" inside a file name stays as written
    // and is not taken for a place to fill.
    return page.arg(title(url).toHtmlEscaped(), nameOf(url).toHtmlEscaped(),
                    reason.toHtmlEscaped());
}

std::optional<QString> reasonBeforeLoading(const QUrl &url)
{
    if (GuardedPage::isRefusedAddress(url))
        return tr("Lumora does not open the engine's debugging addresses.");
    const QByteArray path = PictureFile::localPath(url);
    if (path.isEmpty())
        return std::nullopt;
    struct stat info = {};
    // stat() follows links, so a link is judged by its target and a dangling one counts as
    // missing. It does not open the file, which for a FIFO could block.
    if (stat(path.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return tr("This file does not exist.");
        return tr("This file cannot be read: %1.").arg(FileReason::ofError(errno));
    }
    // Asked before the read permission, so that an unreadable device is still called a device.
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return reasonForMode(info.st_mode);
    if (access(path.constData(), R_OK) != 0)
        return tr("This file cannot be read: %1.").arg(FileReason::ofError(errno));
    // Folders skip this test; a regular file reaches it only once it is known to be readable.
    if (S_ISREG(info.st_mode) && TransformVerdicts(SystemCalls::real()).mayTransform(url))
        return tr("Lumora does not show documents that may run an XSLT stylesheet.");
    return std::nullopt;
}

QString reasonForError(int errorCode, const QString &errorText)
{
    QString known = reasonForKnownError(errorCode);
    if (!known.isEmpty())
        return known;
    if (errorText.isEmpty())
        return tr("The address could not be loaded.");
    return tr("The address could not be loaded (%1).").arg(errorText);
}

} // namespace NotShownPage
