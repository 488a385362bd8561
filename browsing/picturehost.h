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
};
