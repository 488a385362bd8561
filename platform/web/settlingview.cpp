/*
 * Reports the focus move as done while settling, without making it.
 */
#include "platform/web/settlingview.h"

bool SettlingView::focusNextPrevChild(bool next)
{
    if (settling_ && settling_())
        return true;
    return QWebEngineView::focusNextPrevChild(next);
}
