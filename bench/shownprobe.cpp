#include "bench/shownprobe.h"

#include "bench/boundedwait.h"
#include "bench/harnessoptions.h"
#include "bench/picturefixtures.h"
#include "bench/resultlog.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWidget>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr int PollMs = 4;
constexpr int Tolerance = 48;
constexpr int Patch = 5;

} // namespace

ShownProbe::ShownProbe(QWidget *surface) : QObject(surface), surface_(surface)
{
    poll_.setInterval(PollMs);
    connect(&poll_, &QTimer::timeout, this, &ShownProbe::check);
}

void ShownProbe::markLoaded()
{
    loaded_ = true;
    check();
}

void ShownProbe::arm(const QColor &tint)
{
    hookFrames();
    tint_ = tint;
    armed_ = true;
    loaded_ = false;
    shown_ = false;
    clock_.start();
    poll_.start();
}

bool ShownProbe::showAndWait(int picture, const HarnessOptions &options,
                             const std::function<void(int picture)> &show)
{
    arm(PictureFixtures::tint(picture, options.pictures));
    show(picture);
    if (BoundedWait::until([this] { return shown_; }, options.timeoutMs)) {
        // What the program let go of during the step goes now, as it would
        // once its own event loop took over again: the harness drives it
        // from inside one call, where deferred deletions would wait forever.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }
    ResultLog::fail(u"picture %1 never showed"_s.arg(picture));
    return false;
}

void ShownProbe::hookFrames()
{
    // The engine draws into a Qt Quick widget that stands in for each view.
    const QList<QQuickWidget *> drawn = surface_->findChildren<QQuickWidget *>();
    hooked_.removeAll(nullptr);
    for (QQuickWidget *widget : drawn) {
        if (hooked_.contains(widget))
            continue;
        hooked_.append(widget);
        connect(widget->quickWindow(), &QQuickWindow::afterRendering, this, &ShownProbe::check,
                Qt::QueuedConnection);
    }
}

void ShownProbe::check()
{
    if (!armed_ || shown_ || !loaded_)
        return;
    if (!centreMatches())
        return;
    shownNs_ = clock_.nsecsElapsed();
    shown_ = true;
    armed_ = false;
    poll_.stop();
}

bool ShownProbe::centreMatches() const
{
    const QImage frame = surface_->grab().toImage();
    if (frame.width() < Patch || frame.height() < Patch)
        return false;
    int red = 0;
    int green = 0;
    int blue = 0;
    const int left = frame.width() / 2 - Patch / 2;
    const int top = frame.height() / 2 - Patch / 2;
    for (int y = top; y < top + Patch; ++y) {
        for (int x = left; x < left + Patch; ++x) {
            const QRgb pixel = frame.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    }
    constexpr int count = Patch * Patch;
    return std::abs(red / count - tint_.red()) <= Tolerance &&
           std::abs(green / count - tint_.green()) <= Tolerance &&
           std::abs(blue / count - tint_.blue()) <= Tolerance;
}
