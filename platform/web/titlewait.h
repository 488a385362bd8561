#pragma once

#include <QElapsedTimer>

// A picture document is first named after its file and renamed once its size
// is known, which may come after its load has ended: the browser stays busy
// for a short while so that the caption does not show the first name alone.
class TitleWait
{
public:
    // How long a finished load may wait for its document's title.
    static constexpr int BoundMs = 400;

    void begin();
    void end() { waiting_ = false; }
    bool holds() const { return waiting_ && !clock_.hasExpired(BoundMs); }

private:
    bool waiting_ = false;
    QElapsedTimer clock_;
};
