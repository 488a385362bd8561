#pragma once

#include "platform/web/webenginebrowser.h"

#include <QString>
#include <QWebEngineView>

// The view the browser got ready ahead with this address: covered by the
// view on show, yet visible. A view let go may linger until the event loop
// deletes it, but hidden, so it is never taken for a prepared one.
inline QWebEngineView *preparedView(WebEngineBrowser &browser, const QString &url)
{
    for (QWebEngineView *view : browser.widget()->findChildren<QWebEngineView *>()) {
        if (view != browser.view() && view->url().toString() == url && view->isVisible())
            return view;
    }
    return nullptr;
}
