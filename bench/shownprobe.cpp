/*
 * Times how long a picture takes to appear by comparing grabbed frames with its expected look.
 * arm() resets the state and starts the clock, then the frame tap and markLoaded() both lead to
 * check(), which stops the clock once the navigation has finished and the patches all match.
 */
#include "bench/shownprobe.h"

#include "bench/boundedwait.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

using namespace Qt::StringLiterals;

ShownProbe::ShownProbe(QWidget *surface)
    : QObject(surface), surface_(surface), tap_(surface, [this] { check(); })
{
}

void ShownProbe::markLoaded()
{
    loaded_ = true;
    // The finished picture may already be on screen with no further frame to come, so look at
    // once.
    check();
}

void ShownProbe::arm(const PictureLook &look)
{
    look_ = look;
    // Needs the new look_, which everyFrame() reads. The grab comes before the clock starts, so
    // its cost is not timed.
    before_ = everyFrame() ? compare(surface_->grab().toImage(), look_) : PictureLook::Patches();
    armed_ = true;
    loaded_ = false;
    shown_ = false;
    partlyDrawn_ = false;
    clock_.start();
    tap_.start();
}

bool ShownProbe::showAndWait(const PictureSet &set, int picture, int timeoutMs,
                             const std::function<void(int picture)> &show)
{
    arm(set.look(picture));
    show(picture);
    if (BoundedWait::until([this] { return shown_; }, timeoutMs)) {
        // What the program let go of during the step goes now, as it would
        // once its own event loop took over again: the harness drives it
        // from inside one call, where deferred deletions would wait forever.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }
    ResultLog::fail(u"picture %1 never showed"_s.arg(picture));
    return false;
}

PictureLook::Patches ShownProbe::compare(const QImage &frame, const PictureLook &look)
{
    return look.compare(frame.size(),
                        [&frame](QRect rect) { return PictureLook::averageOf(frame, rect); });
}

bool ShownProbe::everyFrame() const
{
    return look_.patchCount() > 1;
}

void ShownProbe::check()
{
    if (!armed_ || shown_ || (!loaded_ && !everyFrame()))
        return;
    const PictureLook::Patches patches = compare(surface_->grab().toImage(), look_);
    const bool whole = PictureLook::whole(patches);
    if (!whole) {
        // Patches matching beforehand prove nothing: from 1,0,0 to 1,1,0 the second is new, so the
        // picture is partly drawn.
        for (qsizetype i = 0; i < patches.size() && i < before_.size(); ++i)
            partlyDrawn_ = partlyDrawn_ || (patches.at(i) && !before_.at(i));
    }
    if (!loaded_ || !whole)
        return;
    shownNs_ = clock_.nsecsElapsed();
    shown_ = true;
    armed_ = false;
    tap_.stop();
}
