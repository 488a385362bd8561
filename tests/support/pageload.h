#pragma once

#include <QSignalSpy>
#include <QUrl>
#include <QWebEnginePage>

// Loads the address in the page and waits, within a bound, for the engine to
// end the load. Whether it ended; where succeeded is given, it is set to
// whether the engine showed the address.
inline bool loadPage(QWebEnginePage *page, const QUrl &url, bool *succeeded = nullptr)
{
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->load(url);
    if (!finished.wait(20000))
        return false;
    if (succeeded != nullptr)
        *succeeded = finished.constFirst().constFirst().toBool();
    return true;
}
