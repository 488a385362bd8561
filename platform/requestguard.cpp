#include "platform/requestguard.h"

#include <QUrl>

namespace {

bool isLocalScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("file") || scheme == QLatin1String("data") ||
           scheme == QLatin1String("blob");
}

// What a page shown from the disk may load: resources that display it.
// Script reads (fetch, XMLHttpRequest), frames, workers, objects and pings
// are not among them.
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

} // namespace

bool RequestGuard::permits(const QUrl &firstParty, const QUrl &request,
                           QWebEngineUrlRequestInfo::ResourceType type)
{
    // The user's own navigations, and pages that are not local, are the engine's business.
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
        firstParty.scheme() != QLatin1String("file"))
        return true;
    return isLocalScheme(request) && displaysPage(type);
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!permits(info.firstPartyUrl(), info.requestUrl(), info.resourceType()))
        info.block(true);
}
