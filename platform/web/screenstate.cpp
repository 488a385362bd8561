/*
 * Advances the state when a preview is drawn or a page has loaded; an event that does not fit the
 * current state changes nothing.
 */
#include "platform/web/screenstate.h"

void ScreenState::previewDrawn()
{
    if (shows_ == Shows::Old)
        shows_ = Shows::Preview;
    else if (shows_ == Shows::NativeDecoding)
        shows_ = Shows::NativeLoading;
}

void ScreenState::pageLoaded()
{
    // Old and Preview are left as they are: only raised() leads to Picture.
    if (shows_ == Shows::PageLoading)
        shows_ = Shows::Page;
    else if (shows_ == Shows::NativeLoading)
        shows_ = Shows::Native;
}

bool ScreenState::showsRequest() const
{
    switch (shows_) {
    case Shows::Empty:
    case Shows::Preview:
    case Shows::Picture:
    case Shows::Page:
    case Shows::NativeLoading:
    case Shows::Native:
        return true;
    case Shows::Old:
    case Shows::PageLoading:
    case Shows::NativeDecoding:
        break;
    }
    return false;
}
