#pragma once

#include "browsing/picturehost.h"

// What the file commands need from the main window beyond showing a picture.
class CommandHost : public PictureHost
{
public:
    // Runs the window's layout rule.
    virtual void applyLayout() = 0;
    // Writes the window caption.
    virtual void showCaption(const QString &caption) = 0;
};
