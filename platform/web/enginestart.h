#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <utility>

// When the engine starts. Its start holds the user-interface thread for
// about 60 ms, so it waits until what is on its way to the screen is there:
// the window with the starting page (then it starts a moment later,
// unasked), or the preview of a picture asked for before, once painted or
// found to be none. A picture asked for meanwhile waits here for the start.
class EngineStart : public QObject
{
    Q_OBJECT

public:
    explicit EngineStart(QObject *parent = nullptr);

    // How long after the starting page is reported the engine starts
    // unasked: less than a user takes to open a picture.
    static constexpr int IdleStartMs = 250;

    // Has the engine start once the window has been idle a moment.
    void startWhenIdle();
    // The engine has started.
    void started() { timer_.stop(); }

    void defer(const QUrl &picture) { deferred_ = picture; }
    void clearDeferred() { deferred_.clear(); }
    // The picture waiting for the start, given up here.
    QUrl takeDeferred() { return std::exchange(deferred_, QUrl()); }

Q_SIGNALS:
    // The engine should start now.
    void due();

private:
    QTimer timer_;
    QUrl deferred_;
};
