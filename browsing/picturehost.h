#pragma once

#include <QString>

// What the picture cursor needs from the window that shows its pictures.
class PictureHost
{
public:
    virtual ~PictureHost() = default;

    // Shows an address the one way the program navigates: through the address box.
    virtual void showAddress(const QString &address) = 0;
    // Steps forward exactly as a typed Space does.
    virtual void pressSpace() = 0;
    // The address that a Space would show next, given as showAddress would
    // get it, so that the window may get it ready ahead.
    virtual void expectAddress(const QString & /*address*/) {}
};
