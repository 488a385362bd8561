#pragma once

#include "platform/decode/decoderworker.h"
#include "platform/decode/picturedecoder.h"

#include <QList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// The decoder cell: a few long-lived decoder processes (lumora-decoder),
// confined, each decoding one picture at a time, started at once so that
// the first picture finds one ready. A decode takes a free one, waiting for
// it when all are busy. Destroyed, it kills them all at once.
class DecoderCell : public PictureDecoder
{
public:
    // Over the decoder program at program (lumora-decoder); none is started
    // when it is empty, and every decode then gives nothing.
    DecoderCell(const QByteArray &program, int processes, DecoderWorker::Limits limits = {});
    ~DecoderCell() override;

    std::optional<DecodedPicture> decode(int fd, QSize view, qreal devicePixelRatio,
                                         NativeFormats::Kind named) override;
    void end() override;
    // The processes running now.
    QList<pid_t> processes() const;

private:
    std::vector<std::unique_ptr<DecoderWorker>> workers_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<DecoderWorker *> free_;
    bool ended_ = false;
};
