/*
 * Funnels two sources, the render signal of each Qt Quick widget found and a repeating timer, into
 * one callback that runs only between start() and stop().
 */
#include "bench/frametap.h"

#include <QQuickWidget>
#include <QQuickWindow>
#include <QWidget>

namespace {

constexpr int PollMs = 4;

} // namespace

FrameTap::FrameTap(QWidget *surface, std::function<void()> onFrame)
    : surface_(surface), onFrame_(std::move(onFrame))
{
    poll_.setInterval(PollMs);
    connect(&poll_, &QTimer::timeout, this, &FrameTap::frame);
}

void FrameTap::start()
{
    hookFrames();
    running_ = true;
    poll_.start();
}

void FrameTap::stop()
{
    running_ = false;
    poll_.stop();
}

void FrameTap::hookFrames()
{
    // The engine draws into a Qt Quick widget that stands in for each view.
    const QList<QQuickWidget *> drawn = surface_->findChildren<QQuickWidget *>();
    // Widgets destroyed since the last start have turned into null pointers; those still alive are
    // skipped below, so none is connected twice.
    hooked_.removeAll(nullptr);
    for (QQuickWidget *widget : drawn) {
        if (hooked_.contains(widget))
            continue;
        hooked_.append(widget);
        connect(widget->quickWindow(), &QQuickWindow::afterRendering, this, &FrameTap::frame,
                Qt::QueuedConnection);
    }
}

void FrameTap::frame()
{
    // The render connections outlast stop(), and a queued call may still arrive after it.
    if (running_)
        onFrame_();
}
