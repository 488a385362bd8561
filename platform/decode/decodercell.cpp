/*
 * Shares a fixed set of workers among calling threads. decode() takes one from free_, waiting
 * while there is none, and puts it back afterwards. mutex_ guards free_ and ended_ but is not held
 * during the decode itself, so each worker can have a picture under way at once.
 */
#include "platform/decode/decodercell.h"

DecoderCell::DecoderCell(const QByteArray &program, int processes, DecoderWorker::Limits limits)
{
    for (int i = 0; i < processes; ++i) {
        workers_.push_back(std::make_unique<DecoderWorker>(program, limits));
        workers_.back()->start();
        free_.push_back(workers_.back().get());
    }
}

DecoderCell::~DecoderCell()
{
    end();
}

std::optional<DecodedPicture> DecoderCell::decode(int fd, QSize view, qreal devicePixelRatio,
                                                  NativeFormats::Kind named)
{
    DecoderWorker *worker = nullptr;
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return ended_ || !free_.empty(); });
        if (ended_)
            return std::nullopt;
        worker = free_.back();
        free_.pop_back();
    }
    // The worker is out of free_ here, so no other decode() call can pick it.
    std::optional<DecodedPicture> decoded = worker->decode(fd, view, devicePixelRatio, named);
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(worker);
    }
    freed_.notify_one();
    return decoded;
}

void DecoderCell::end()
{
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    // Every waiter must wake to see ended_, whereas a returned worker serves just one.
    freed_.notify_all();
    // Goes through workers_, not free_, so that busy workers are ended too.
    for (const auto &worker : workers_)
        worker->end();
}

QList<pid_t> DecoderCell::processes() const
{
    QList<pid_t> running;
    for (const auto &worker : workers_) {
        if (const pid_t pid = worker->process(); pid != 0)
            running.append(pid);
    }
    return running;
}
