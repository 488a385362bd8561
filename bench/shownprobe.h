#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;
struct HarnessOptions;

// Tells when a picture is on the screen: the navigation has finished and the
// pixels at the centre of the widget that shows it carry the picture's tint.
// The widget is grabbed after each frame the engine renders into any view
// inside it, and every few milliseconds besides, in case a frame goes
// unannounced.
class ShownProbe : public QObject
{
    Q_OBJECT

public:
    explicit ShownProbe(QWidget *surface);

    // Starts waiting for a picture of the given tint, from now.
    void arm(const QColor &tint);
    // Arms for the fixture picture of that number, has show() start its
    // navigation and waits until it is on the screen; false, with a failure
    // reported, if it never showed in time.
    bool showAndWait(int picture, const HarnessOptions &options,
                     const std::function<void(int picture)> &show);
    // The navigation started since arm() has finished.
    void markLoaded();
    bool shown() const { return shown_; }
    // Milliseconds from arm() to the first frame that showed the picture.
    double elapsedMs() const { return double(shownNs_) / 1e6; }

private:
    void hookFrames();
    void check();
    bool centreMatches() const;

    QWidget *surface_;
    QList<QPointer<QObject>> hooked_;
    QTimer poll_;
    QColor tint_;
    QElapsedTimer clock_;
    qint64 shownNs_ = 0;
    bool armed_ = false;
    bool loaded_ = false;
    bool shown_ = false;
};
