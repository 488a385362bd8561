#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

// Grabs a widget at a steady pace, as the window would put it on screen, with
// a note of what the program said at that moment (its caption, say), until
// the log goes. Frames are kept small: a frame is compared as a whole.
class FrameLog : public QObject
{
    Q_OBJECT

public:
    struct Frame
    {
        QImage image;
        QString note;
    };

    FrameLog(QWidget *widget, std::function<QString()> note, int intervalMs = 5)
        : widget_(widget), note_(std::move(note))
    {
        connect(&timer_, &QTimer::timeout, this, &FrameLog::grab);
        timer_.start(intervalMs);
    }

    QList<Frame> frames() const { return frames_; }
    // The widget as it is now, reduced as the frames are.
    QImage now() const { return widget_ ? reduced(widget_->grab().toImage()) : QImage(); }

    // The largest difference in a channel between two frames, over the
    // reduced frame: a few levels for two drawings of the same picture.
    static int difference(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return 255;
        int most = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q))});
            }
        }
        return most;
    }

private:
    static QImage reduced(const QImage &frame)
    {
        return frame.convertToFormat(QImage::Format_RGB32)
            .scaled(40, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    void grab()
    {
        if (widget_)
            frames_.append({reduced(widget_->grab().toImage()), note_()});
    }

    QPointer<QWidget> widget_;
    std::function<QString()> note_;
    QTimer timer_;
    QList<Frame> frames_;
};
