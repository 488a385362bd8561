#pragma once

#include <QString>

// The modal dialogs of the program, behind one seam so that tests answer them
// without running a modal loop.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A message with an OK button, captioned with the application's title.
    virtual void showMessage(const QString &text) = 0;
};
