#include "platform/web/firstdraw.h"

#include <QEvent>
#include <QImage>
#include <QWebEngineView>
#include <cstdlib>

namespace {

// The largest difference in a channel that still counts as the same colour.
constexpr int Tolerance = 8;
// Points on a grid of this many by this many, inside the frame's edges.
constexpr int Grid = 5;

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
    connect(&bound_, &QTimer::timeout, this, &FirstDraw::finish);
}

void FirstDraw::watch(QWebEngineView *view)
{
    cancel();
    watching_ = true;
    // The widget the engine draws into is the view's focus proxy.
    surface_ = view->focusProxy();
    if (surface_)
        surface_->installEventFilter(this);
    bound_.start();
}

void FirstDraw::cancel()
{
    watching_ = false;
    bound_.stop();
    if (surface_)
        surface_->removeEventFilter(this);
    surface_.clear();
}

bool FirstDraw::isDrawn(const QImage &frame)
{
    if (frame.isNull())
        return false;
    const QRgb first = frame.pixel(frame.width() / (Grid + 1), frame.height() / (Grid + 1));
    for (int row = 1; row <= Grid; ++row) {
        for (int column = 1; column <= Grid; ++column) {
            const QRgb pixel = frame.pixel(frame.width() * column / (Grid + 1),
                                           frame.height() * row / (Grid + 1));
            if (!sameColour(pixel, first))
                return true;
        }
    }
    return false;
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
    if (watching_ && surface_ && isDrawn(surface_->grab().toImage()))
        finish();
}

void FirstDraw::finish()
{
    if (!watching_)
        return;
    cancel();
    Q_EMIT drawn();
}
