#include "platform/web/firstdraw.h"

#include "platform/decode/picturepage.h"

#include <QEvent>
#include <QImage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdlib>

namespace {

// The largest difference in a channel that still counts as the same colour.
constexpr int Tolerance = 8;
// Points on a grid of this many by this many, inside the frame's edges.
constexpr int Grid = 9;

bool sameColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= Tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= Tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= Tolerance;
}

} // namespace

FirstDraw::FirstDraw(QObject *parent) : QObject(parent)
{
    bound_.setSingleShot(true);
    bound_.setInterval(BoundMs);
    connect(&bound_, &QTimer::timeout, this, &FirstDraw::onBound);
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, &FirstDraw::look);
}

void FirstDraw::watch(QWebEngineView *view)
{
    cancel();
    watching_ = true;
    last_.clear();
    hold_ = 0;
    drawnClock_.invalidate();
    // The widget the engine draws into is the view's focus proxy.
    surface_ = view->focusProxy();
    if (surface_)
        surface_->installEventFilter(this);
    bound_.start(BoundMs);
}

void FirstDraw::onBound()
{
    if (watching_ && surface_ && bound_.interval() == BoundMs &&
        isBackgroundAlone(samples(surface_->grab().toImage()))) {
        bound_.start(DecodingBoundMs - BoundMs);
        return;
    }
    finish();
}

void FirstDraw::cancel()
{
    watching_ = false;
    bound_.stop();
    settle_.stop();
    if (surface_)
        surface_->removeEventFilter(this);
    surface_.clear();
}

QList<QRgb> FirstDraw::samples(const QImage &frame)
{
    QList<QRgb> colours;
    if (frame.isNull())
        return colours;
    for (int row = 1; row <= Grid; ++row) {
        for (int column = 1; column <= Grid; ++column)
            colours.append(frame.pixel(frame.width() * column / (Grid + 1),
                                       frame.height() * row / (Grid + 1)));
    }
    return colours;
}

bool FirstDraw::isDrawn(const QList<QRgb> &samples)
{
    // Until the toolkit has rendered the engine's frame at the surface's
    // size, a grab shows the surface's earlier, empty image in white over
    // part of the page's background. A picture of white alone on the
    // background looks the same, and is taken as drawn at the bound.
    const auto blank = [](QRgb colour) {
        return sameColour(colour, PicturePage::Background) || (colour & RGB_MASK) == RGB_MASK;
    };
    if (std::all_of(samples.cbegin(), samples.cend(), blank))
        return false;
    return std::any_of(samples.cbegin(), samples.cend(),
                       [&](QRgb colour) { return !sameColour(colour, samples.constFirst()); });
}

bool FirstDraw::isBackgroundAlone(const QList<QRgb> &samples)
{
    return !samples.isEmpty() && std::all_of(samples.cbegin(), samples.cend(), [](QRgb colour) {
        return sameColour(colour, PicturePage::Background);
    });
}

bool FirstDraw::same(const QList<QRgb> &a, const QList<QRgb> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameColour(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

bool FirstDraw::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == surface_ && event->type() == QEvent::Paint && !looking_) {
        // After the paint, so that the frame looked at is the one put up.
        looking_ = true;
        QMetaObject::invokeMethod(this, &FirstDraw::look, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FirstDraw::look()
{
    looking_ = false;
    if (!watching_ || !surface_)
        return;
    const QList<QRgb> now = samples(surface_->grab().toImage());
    if (!isDrawn(now))
        return;
    if (!drawnClock_.isValid())
        drawnClock_.start();
    if (same(now, last_)) {
        const qint64 held = hold_ - drawnClock_.elapsed();
        if (held <= 0) {
            finish();
            return;
        }
        settle_.start(int(held));
        return;
    }
    // Parts of the picture may still be on their way: look again shortly,
    // whether or not the engine paints meanwhile.
    last_ = now;
    settle_.start();
}

void FirstDraw::finish()
{
    if (!watching_)
        return;
    cancel();
    Q_EMIT drawn();
}
