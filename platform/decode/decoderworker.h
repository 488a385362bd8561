#pragma once

#include "platform/decode/nativeformats.h"
#include "platform/decode/picturedecode.h"

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <sys/types.h>

// One decoder process, seen from the program: started when first needed,
// handed one picture at a time, killed when it takes longer or more memory
// than its limits, and started anew for the next picture after it crashed
// or was killed. Its pixels come back in a sealed memory file that the
// image maps as it is, without a copy. One caller at a time decodes; end()
// may come from any thread.
class DecoderWorker
{
public:
    struct Limits
    {
        // The longest one picture's decode may take.
        std::chrono::milliseconds time{5000};
        // The most memory the process may hold resident.
        std::uint64_t residentBytes = std::uint64_t(2) << 30;
    };

    DecoderWorker(QByteArray program, Limits limits);
    ~DecoderWorker();
    DecoderWorker(const DecoderWorker &) = delete;
    DecoderWorker &operator=(const DecoderWorker &) = delete;

    // Starts the process if it is not running; false when it cannot be.
    bool start();
    std::optional<DecodedPicture> decode(int fd, QSize view, qreal devicePixelRatio,
                                         NativeFormats::Kind named);
    // Kills the process, and any started later, at once.
    void end();
    // The running process; 0 when none is.
    pid_t process() const;

private:
    bool send(int fd, QSize view, qreal devicePixelRatio, NativeFormats::Kind named);
    // Waits for the answer within the limits; false when the process ended
    // or was killed on the way.
    bool awaitAnswer();
    std::uint64_t resident() const;
    // Kills the process, if any, and lets it go.
    void stop();

    const QByteArray program_;
    const Limits limits_;
    mutable std::mutex mutex_;
    pid_t pid_ = 0;
    int socket_ = -1;
    bool ended_ = false;
};
