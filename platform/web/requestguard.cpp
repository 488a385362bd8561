#include "platform/web/requestguard.h"

#include "platform/files/filekind.h"
#include "platform/files/systemcalls.h"

#include <QByteArray>
#include <QUrl>

namespace {

// A blob: or filesystem: address names the origin of its maker inside it.
QUrl innerUrl(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("blob") || scheme == QLatin1String("filesystem"))
        return QUrl(url.path());
    return url;
}

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
}

// What a page shown from the disk may load: resources that display it.
// Script reads (fetch, XMLHttpRequest), frames, workers, objects, prefetches,
// pings and sockets are not among them.
bool displaysPage(QWebEngineUrlRequestInfo::ResourceType type)
{
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return true;
    default:
        return false;
    }
}

// Files that really lie in the folder of the page, or below it. A link in
// the folder may lead anywhere on the disk, so both sides are judged by where
// they really are; a page the user stepped onto through a link is judged by
// the folder it really lies in.
bool isInFolderOf(const QUrl &page, const QUrl &request)
{
    const QByteArray document = FileKind::realPath(page);
    const QByteArray file = FileKind::realPath(request);
    if (document.isEmpty() || file.isEmpty())
        return false;
    return file.startsWith(document.left(document.lastIndexOf('/') + 1));
}

// Addresses that carry their content in themselves, made by the page.
bool isOwnContent(const QUrl &request)
{
    const QString scheme = request.scheme();
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob") ||
           scheme == QLatin1String("about");
}

} // namespace

RequestGuard::RequestGuard(QObject *parent) : RequestGuard(SystemCalls::real(), parent) {}

RequestGuard::RequestGuard(SystemCalls &calls, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), verdicts_(calls)
{
}

bool RequestGuard::isWebAddress(const QUrl &url)
{
    return isWebScheme(innerUrl(url).scheme());
}

bool RequestGuard::permits(const QUrl &initiator, const QUrl &firstParty, const QUrl &request,
                           QWebEngineUrlRequestInfo::ResourceType type)
{
    // The user's own navigations come from no document at all; a page from
    // the disk, or a frame of its making, may not lead the window anywhere.
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return (initiator.isEmpty() || isWebAddress(initiator)) && !verdicts_.mayTransform(request);

    // A document of opaque origin (a data: frame, a sandboxed frame) names no
    // maker; the page around it then tells where it came from.
    const bool fromDisk = innerUrl(initiator).isLocalFile() ||
                          (!isWebAddress(initiator) && !isWebAddress(firstParty));
    if (!fromDisk)
        return true;
    if (type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        return isOwnContent(request);
    // Nothing it shows may carry an XSLT stylesheet, whose reads no guard
    // sees, and no stylesheet it loads may be one.
    return displaysPage(type) &&
           (isOwnContent(request) || isInFolderOf(innerUrl(firstParty), request)) &&
           !(type == QWebEngineUrlRequestInfo::ResourceTypeStylesheet &&
             verdicts_.looksLikeXml(request)) &&
           !verdicts_.mayTransform(request);
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (FileKind::isSpecial(info.requestUrl()) ||
        !permits(info.initiator(), info.firstPartyUrl(), info.requestUrl(), info.resourceType()))
        info.block(true);
}
