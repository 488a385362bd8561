#include "platform/web/screenstate.h"

void ScreenState::previewDrawn()
{
    if (shows_ == Shows::Old)
        shows_ = Shows::Preview;
}

void ScreenState::pageLoaded()
{
    if (shows_ == Shows::PageLoading)
        shows_ = Shows::Page;
}

bool ScreenState::showsRequest() const
{
    switch (shows_) {
    case Shows::Empty:
    case Shows::Preview:
    case Shows::Picture:
    case Shows::Page:
        return true;
    case Shows::Old:
    case Shows::PageLoading:
        break;
    }
    return false;
}
