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

    // The open-file dialog, offering every file: the chosen full path, or the
    // empty text when the user cancels.
    virtual QString ShowOpen() = 0;

    // The printer dialog. Nothing is read back from it: OK and Cancel end alike.
    virtual void ShowPrinter() = 0;

    // An input box captioned with the application's title and no default
    // answer: the text typed, or the empty text when the user cancels.
    virtual QString InputBox(const QString &prompt) = 0;

    // A question with Yes and No, No being the default; true for Yes.
    virtual bool askYesNo(const QString &question) = 0;
};
