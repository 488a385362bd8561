#pragma once

#include <functional>

// Whether the window has shown the cursor's file, so that Delete may take
// it: a file whose picture, or the page that names it, has not reached the
// screen since the step that named it is never deleted. It counts as shown
// once the window shows what the step asked for, and stays so when the user
// goes elsewhere through the address box after that.
class ShownFile
{
public:
    // requestShown tells whether what the window asked for last is on screen.
    explicit ShownFile(std::function<bool()> requestShown);

    // The cursor has had the window show its file.
    void stepped();
    // The window is asked for an address of the user's own.
    void left();
    // Whether the cursor's file has been on screen since its step.
    bool shown();

private:
    // Looks once more while the window's latest request is the cursor's.
    void look();

    std::function<bool()> requestShown_;
    bool following_ = false;
    bool awaited_ = false;
};
