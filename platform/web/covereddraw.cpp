/*
 * Follows one pane at a time: watch() hands its view to firstDraw_, and onDrawn() then records the
 * pane in drawn_ for hasDrawn() to compare.
 */
#include "platform/web/covereddraw.h"

#include "platform/web/webenginepane.h"

CoveredDraw::CoveredDraw(QObject *parent) : QObject(parent)
{
    connect(&firstDraw_, &FirstDraw::drawn, this, &CoveredDraw::onDrawn);
}

void CoveredDraw::watch(WebEnginePane *pane)
{
    // Repeating the call must neither restart a running watch nor forget a finished one.
    if (watched_ == pane && (firstDraw_.watching() || drawn_ == pane))
        return;
    watched_ = pane;
    drawn_.clear();
    firstDraw_.watch(pane->view());
}

void CoveredDraw::cancel()
{
    firstDraw_.cancel();
    watched_.clear();
    drawn_.clear();
}

bool CoveredDraw::hasDrawn(const WebEnginePane *pane) const
{
    return pane && drawn_ == pane && pane->view()->isVisible();
}

void CoveredDraw::onDrawn()
{
    if (!watched_)
        return;
    drawn_ = watched_;
    Q_EMIT drawn();
}
