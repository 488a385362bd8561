#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Decodes a picture file away from the user-interface thread into exactly
// what the engine's page for it will show in a view of a given size: turned
// by its EXIF orientation, converted to sRGB, shrunk to fit and placed as the
// engine places it (PicturePage). Only the newest request is ever answered.
// A decode under way runs to its end, since the decoders report a stopped
// read on the terminal, but one that has not started when it is overtaken
// never starts.
class PreviewDecoder : public QObject
{
    Q_OBJECT

public:
    struct Preview
    {
        // The picture at the size it is drawn, in device pixels.
        QImage image;
        // Where in the view it is drawn, in device pixels.
        QRect placement;
        // The size of the view it was laid out for.
        QSize view;
    };

    // Files larger than this get no preview: the engine alone shows them.
    static constexpr qint64 MaxBytes = qint64(256) << 20;

    explicit PreviewDecoder(QObject *parent = nullptr);
    ~PreviewDecoder() override;

    // Starts decoding the regular file at path for a view of the given size;
    // whatever was asked for before is given up.
    void request(const QByteArray &path, QSize view, qreal devicePixelRatio);
    // Gives up the request under way, if any.
    void cancel();
    // The path of the request under way or answered last; empty after cancel.
    QByteArray requested() const { return requested_; }

    // The decode itself, which gives nothing once stopped() answers true:
    // it asks while it reads the file and when it has decoded it. Nothing,
    // too, for a file that is not a regular one, is larger than MaxBytes, is
    // not a whole PNG or JPEG file or does not decode; and nothing is ever
    // printed for one.
    static std::optional<Preview> decode(const QByteArray &path, QSize view, qreal devicePixelRatio,
                                         const std::function<bool()> &stopped);

Q_SIGNALS:
    // The preview of the file at path, for the latest request.
    void decoded(const QByteArray &path, const PreviewDecoder::Preview &preview);

private:
    using Ticket = std::shared_ptr<std::atomic<bool>>;

    // Two threads: the newest request finds one free while the one before
    // it is still decoding, and no more than two pictures are held whole.
    QThreadPool pool_;
    Ticket ticket_;
    QByteArray requested_;
};
