#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

// Calls back after each frame the engine renders into any view inside a
// widget, and every few milliseconds besides, in case a frame goes
// unannounced.
class FrameTap : public QObject
{
    Q_OBJECT

public:
    FrameTap(QWidget *surface, std::function<void()> onFrame);

    // Starts calling back, hooking the views that are there now.
    void start();
    void stop();

private:
    void hookFrames();
    void frame();

    QWidget *surface_;
    std::function<void()> onFrame_;
    QList<QPointer<QObject>> hooked_;
    QTimer poll_;
    bool running_ = false;
};
