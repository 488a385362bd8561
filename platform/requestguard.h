#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Keeps a local page to itself. A page opened from the disk (a picture's
// folder may hold any HTML file) still loads its own pictures, styles, fonts
// and scripts, but cannot read other files by script, embed other local files
// in frames, or reach any remote address.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // The rule itself, for a request of the given kind from a page at firstParty.
    static bool permits(const QUrl &firstParty, const QUrl &request,
                        QWebEngineUrlRequestInfo::ResourceType type);
};
