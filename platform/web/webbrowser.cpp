/*
 * Converts between twips and the widget's pixels; each setter passes the other dimension back in
 * pixels, unrounded, as resize() takes both.
 */
#include "platform/web/webbrowser.h"

#include "platform/ui/twips.h"

#include <QWidget>

void WebBrowser::setWidth(int twips)
{
    widget()->resize(Twips::toPixels(twips), widget()->height());
}

void WebBrowser::setHeight(int twips)
{
    widget()->resize(widget()->width(), Twips::toPixels(twips));
}

int WebBrowser::Width() const
{
    return Twips::fromPixels(widget()->width());
}

int WebBrowser::Height() const
{
    return Twips::fromPixels(widget()->height());
}
