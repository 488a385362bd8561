/*
 * Sends a burst of steps at uneven intervals while a frame tap compares the surface with the
 * pictures still awaited. burst() writes the time of each key and frame() the time of each first
 * sighting, both indexed by picture; the waits between keys run the event loop, which is what lets
 * frame() work during the burst.
 */
#include "bench/heldrun.h"

#include "bench/benchclock.h"
#include "bench/boundedwait.h"
#include "bench/harnessoptions.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"

#include <QImage>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Once the last picture is on the screen, the caption has this long to name it.
constexpr int CaptionMs = 5000;
// And it still names it after this long: it ended there.
constexpr int CaptionHoldMs = 500;

} // namespace

HeldRun::HeldRun(const PictureSet &set, QWidget *surface, std::function<void(int picture)> show,
                 ShownProbe &probe, std::function<bool(int picture)> captionNames)
    : set_(set), surface_(surface), show_(std::move(show)), probe_(probe),
      captionNames_(std::move(captionNames)), tap_(surface, [this] { frame(); })
{
}

int HeldRun::keyIntervalMs(int key)
{
    // Varies the gap but repeatably, from 25 to 40: key 1 gives 32, key 2 gives 39 and key 3 gives
    // 30.
    return 25 + (key * 7) % 16;
}

bool HeldRun::captionEnded(const std::function<bool()> &namesLast)
{
    const bool named = BoundedWait::until(namesLast, CaptionMs);
    BoundedWait::settle(CaptionHoldMs);
    // Both checks must hold, so a caption that names the last picture only in passing does not
    // count.
    return named && namesLast();
}

bool HeldRun::run(const HarnessOptions &options)
{
    for (int b = 0; b < options.bursts; ++b) {
        if (!burst(options))
            return false;
    }
    return true;
}

bool HeldRun::burst(const HarnessOptions &options)
{
    if (!probe_.showAndWait(set_, 0, options.timeoutMs, show_))
        return false;
    BoundedWait::settle(options.dwellMs);
    const int last = set_.count() - 1;
    // Zero means not yet, so both lists are cleared for each burst before the tap starts to read
    // them.
    keyNs_ = QList<qint64>(set_.count(), 0);
    seenNs_ = QList<qint64>(set_.count(), 0);
    tap_.start();
    qint64 due = BenchClock::nowNs();
    for (int picture = 1; picture <= last; ++picture) {
        BoundedWait::until([due] { return BenchClock::nowNs() >= due; }, options.timeoutMs);
        keyNs_[picture] = BenchClock::nowNs();
        show_(picture);
        // Counted from when the key really went, so a late key delays the following ones instead
        // of bunching them up.
        due = keyNs_.at(picture) + qint64(keyIntervalMs(picture)) * 1'000'000;
    }
    // Only the last picture has to appear; the ones before it may be skipped.
    const bool lastSeen =
        BoundedWait::until([&] { return seenNs_.at(last) > 0; }, options.timeoutMs);
    tap_.stop();
    if (!lastSeen) {
        ResultLog::fail(u"the last picture of a held key never showed"_s);
        return false;
    }
    ResultLog::reportHeld(options.figure, keyNs_, seenNs_, last);
    if (captionNames_) {
        const bool ended = captionEnded([&] { return captionNames_(last); });
        ResultLog::report(options.figure + u"_caption"_s, ended ? 1 : 0);
    }
    return true;
}

void HeldRun::frame()
{
    const QImage shot = surface_->grab().toImage();
    for (int picture = 1; picture < set_.count(); ++picture) {
        // Passes over pictures whose key has not gone yet and those already seen, so the first
        // sighting's time is kept.
        if (keyNs_.at(picture) == 0 || seenNs_.at(picture) != 0)
            continue;
        if (PictureLook::whole(ShownProbe::compare(shot, set_.look(picture))))
            seenNs_[picture] = BenchClock::nowNs();
    }
}
