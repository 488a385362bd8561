#pragma once

#include <string>

// Tells the user something in a modal message box with an OK button, no icon
// and the application's title as caption.
class MessageSink
{
public:
    virtual ~MessageSink() = default;

    virtual void showMessage(const std::string &text) = 0;
};
