#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWebEngineView;

// Tells when a picture is on the screen: the view's navigation has finished
// and the view's own pixels at its centre carry the picture's tint. The view
// is grabbed after each frame the engine renders, and every few milliseconds
// besides, in case a frame goes unannounced.
class ShownProbe : public QObject
{
    Q_OBJECT

public:
    explicit ShownProbe(QWebEngineView *view);

    // Starts waiting for a picture of the given tint, from now.
    void arm(const QColor &tint);
    bool shown() const { return shown_; }
    // Milliseconds from arm() to the first frame that showed the picture.
    double elapsedMs() const { return double(shownNs_) / 1e6; }

private:
    void hookFrames();
    void check();
    bool centreMatches() const;

    QWebEngineView *view_;
    QTimer poll_;
    QColor tint_;
    QElapsedTimer clock_;
    qint64 shownNs_ = 0;
    bool armed_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    bool hooked_ = false;
};
