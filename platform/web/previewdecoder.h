#pragma once

#include "platform/decode/picturedecoder.h"
#include "platform/files/picturefile.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

// Has a picture file decoded, away from the program's own process, into
// exactly what the engine's page for it will show in a view of a given size:
// turned by its EXIF orientation, converted to sRGB, shrunk to fit and placed
// as the engine places it (PicturePage). The decode runs in the decoder cell
// (DecoderCell), which is handed the file's descriptor and gives the
// pixels back in shared memory. Only the newest request is ever answered. A
// decode under way runs to its end (or to the cell's bounds), but one that
// has not started when it is overtaken never starts. A picture may also be
// read ahead, beside the request; the last previews made are kept, and one
// asked for again while its file is unchanged is answered at once, so the
// step to a picture read ahead shows it without waiting.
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
        // The picture's own size after its orientation.
        QSize size;
    };

    // Files larger than this get no preview: the engine alone shows them.
    static constexpr qint64 MaxBytes = PictureDecode::MaxBytes;

    // Over the decoder cell.
    explicit PreviewDecoder(QObject *parent = nullptr);
    // Over another decoder, which it keeps.
    explicit PreviewDecoder(std::unique_ptr<PictureDecoder> decoder, QObject *parent = nullptr);
    ~PreviewDecoder() override;

    // Asks for the preview of the regular file at path for a view of the
    // given size; whatever else was asked for before is given up. The same
    // request again while it is under way changes nothing.
    void request(const QByteArray &path, QSize view, qreal devicePixelRatio);
    // Decodes the file at path for a later request, beside the request under
    // way; a read-ahead asked for before and not done yet is given up.
    void readAhead(const QByteArray &path, QSize view, qreal devicePixelRatio);
    // Gives up the request under way, if any; a read-ahead goes on.
    void cancel();
    // The path of the request under way; empty when none is.
    QByteArray requested() const { return pending_ ? pending_->path : QByteArray(); }

Q_SIGNALS:
    // The preview of the file at path, for the latest request.
    void decoded(const QByteArray &path, const PreviewDecoder::Preview &preview);
    // The latest request, for the file at path, has no preview: the file is
    // not a regular one, is larger than MaxBytes, is no whole picture of a
    // format the cell decodes, or its decode failed or passed the cell's
    // bounds.
    void undecodable(const QByteArray &path);

private:
    using Ticket = std::shared_ptr<std::atomic<bool>>;

    struct Request
    {
        QByteArray path;
        QSize view;
        qreal devicePixelRatio = 1;
        // The file as it was when asked for.
        std::optional<PictureFile::Identity> identity;

        bool operator==(const Request &) const = default;
    };

    struct Made
    {
        Request request;
        Preview preview;
    };

    // The previews kept: the one read ahead, the one shown and the one shown
    // before it, so that a step back shows its picture at once too.
    static constexpr qsizetype KeptPreviews = 3;

    std::optional<Preview> madeFor(const Request &request) const;
    Ticket start(const Request &wanted);
    // The decode itself, on a thread of the pool.
    std::optional<Preview> decode(const Request &wanted) const;
    // Keeps what a decode made and answers the request with it if it was
    // waiting for it; on the decoder's own thread.
    void finished(const Ticket &ticket, const Request &request,
                  const std::optional<Preview> &preview);

    // Two threads, each with a decoder process: the newest request finds one
    // free while one before it is still decoding, and no more than two
    // pictures are held whole.
    const std::unique_ptr<PictureDecoder> decoder_;
    QThreadPool pool_;
    std::optional<Request> pending_;
    // The decode the request waits for, which may be the read-ahead's.
    Ticket pendingTicket_;
    std::optional<Request> ahead_;
    Ticket aheadTicket_;
    QList<Made> made_;
};
