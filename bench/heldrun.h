#pragma once

#include "bench/frametap.h"

#include <QList>
#include <functional>

class PictureSet;
class QWidget;
class ShownProbe;
struct HarnessOptions;

// A held key: bursts of steps through the set, one key every 25 to 40 ms,
// each burst started from picture 0 a while after it appeared. Any picture
// counts as on the screen once a frame shows it whole, whether or not its
// navigation finished.
class HeldRun
{
public:
    // show(i) starts the step onto picture i; the probe waits for the first
    // picture of each burst. captionNames(i), where given, tells whether the
    // window's caption names picture i.
    HeldRun(const PictureSet &set, QWidget *surface, std::function<void(int picture)> show,
            ShownProbe &probe, std::function<bool(int picture)> captionNames = {});

    // Reports, under the options' figure, <figure>_each_ms for every picture
    // seen after its key, <figure>_last_ms for the burst's last picture,
    // <figure>_skipped for the pictures never seen and, with captionNames,
    // <figure>_caption (1 if the caption ended on the last picture, else 0);
    // false, with a failure reported, if the last picture never showed.
    bool run(const HarnessOptions &options);

    // The time from one key of a burst to the next: a key's auto-repeat, as
    // keyboards and desktops set it, 25 to 40 ms.
    static int keyIntervalMs(int key);
    // Whether, once the burst's last picture is on the screen, the caption
    // names it within a while and still names it a little later: it ended
    // there. namesLast tells whether the caption names it now.
    static bool captionEnded(const std::function<bool()> &namesLast);

private:
    bool burst(const HarnessOptions &options);
    void frame();

    const PictureSet &set_;
    QWidget *surface_;
    std::function<void(int picture)> show_;
    ShownProbe &probe_;
    std::function<bool(int picture)> captionNames_;
    FrameTap tap_;
    QList<qint64> keyNs_;  // when each picture's key went, by picture; 0: not yet
    QList<qint64> seenNs_; // when each picture was first seen whole; 0: not yet
};
