#pragma once

#include "platform/decode/picturedecode.h"
#include "platform/decode/picturedecoder.h"

#include <condition_variable>
#include <mutex>

// A stand-in for the decoder cell whose decodes a test can hold at their
// start and release; it decodes in the test's own process.
class HeldDecoder : public PictureDecoder
{
public:
    std::optional<DecodedPicture> decode(int fd, QSize view, qreal devicePixelRatio,
                                         NativeFormats::Kind named) override
    {
        {
            std::unique_lock lock(mutex_);
            ++started_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !held_ || ended_; });
            if (ended_)
                return std::nullopt;
        }
        std::optional<DecodedPicture> decoded =
            PictureDecode(view, devicePixelRatio, named).read(fd);
        const std::lock_guard lock(mutex_);
        ++done_;
        changed_.notify_all();
        return decoded;
    }

    void end() override
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    // Decodes asked for from now on wait at their start until released.
    void hold()
    {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

    // Waits, bounded, until count decodes have started, or have ended.
    bool waitStarted(int count) { return waitFor(&HeldDecoder::started_, count); }
    bool waitDone(int count) { return waitFor(&HeldDecoder::done_, count); }
    int started() const
    {
        const std::lock_guard lock(mutex_);
        return started_;
    }

private:
    bool waitFor(int HeldDecoder::*counter, int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [this, counter, count] { return this->*counter >= count; });
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool ended_ = false;
    int started_ = 0;
    int done_ = 0;
};
