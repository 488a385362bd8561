#include "platform/web/previewdecoder.h"

#include "platform/decode/decodercell.h"
#include "platform/files/ownprogram.h"
#include "platform/files/regularfile.h"
#include "platform/files/systemcalls.h"

#include <QFile>
#include <unistd.h>

namespace {

// A decoder process for each thread of the pool.
constexpr int Threads = 2;

} // namespace

PreviewDecoder::PreviewDecoder(QObject *parent)
    : PreviewDecoder(
          std::make_unique<DecoderCell>(
              QFile::encodeName(OwnProgram::path(QStringLiteral("lumora-decoder"))), Threads),
          parent)
{
}

PreviewDecoder::PreviewDecoder(std::unique_ptr<PictureDecoder> decoder, QObject *parent)
    : QObject(parent), decoder_(std::move(decoder))
{
    pool_.setMaxThreadCount(Threads);
    // The threads live as long as the decoder: a decoder process ends with
    // the thread that started it.
    pool_.setExpiryTimeout(-1);
}

PreviewDecoder::~PreviewDecoder()
{
    cancel();
    if (aheadTicket_)
        aheadTicket_->store(true);
    // Closing the window ends every decode under way at once.
    decoder_->end();
    pool_.waitForDone();
}

std::optional<PreviewDecoder::Preview> PreviewDecoder::madeFor(const Request &request) const
{
    if (!request.identity)
        return std::nullopt;
    for (const Made &made : made_) {
        if (made.request == request)
            return made.preview;
    }
    return std::nullopt;
}

void PreviewDecoder::request(const QByteArray &path, QSize view, qreal devicePixelRatio)
{
    const Request wanted{path, view, devicePixelRatio, PictureFile::identify(path)};
    if (pending_ == wanted)
        return;
    cancel();
    pending_ = wanted;
    if (const std::optional<Preview> made = madeFor(wanted)) {
        // Answered as a decode is, after the caller has returned.
        const Ticket ticket = std::make_shared<std::atomic<bool>>(false);
        pendingTicket_ = ticket;
        QMetaObject::invokeMethod(
            this, [this, ticket, wanted, made] { finished(ticket, wanted, made); },
            Qt::QueuedConnection);
        return;
    }
    // Read ahead already: the answer is on its way.
    if (ahead_ == wanted) {
        pendingTicket_ = aheadTicket_;
        return;
    }
    pendingTicket_ = start(wanted);
}

void PreviewDecoder::readAhead(const QByteArray &path, QSize view, qreal devicePixelRatio)
{
    const Request wanted{path, view, devicePixelRatio, PictureFile::identify(path)};
    if (ahead_ == wanted || pending_ == wanted || madeFor(wanted))
        return;
    // The picture read ahead before is not the one that comes next after all.
    if (aheadTicket_ && aheadTicket_ != pendingTicket_)
        aheadTicket_->store(true);
    ahead_ = wanted;
    aheadTicket_ = start(wanted);
}

PreviewDecoder::Ticket PreviewDecoder::start(const Request &wanted)
{
    Ticket ticket = std::make_shared<std::atomic<bool>>(false);
    pool_.start([this, ticket, wanted] {
        // Overtaken while it waited for a thread.
        if (ticket->load())
            return;
        std::optional<Preview> preview = decode(wanted);
        if (ticket->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, ticket, wanted, preview = std::move(preview)] {
                finished(ticket, wanted, preview);
            },
            Qt::QueuedConnection);
    });
    return ticket;
}

void PreviewDecoder::finished(const Ticket &ticket, const Request &request,
                              const std::optional<Preview> &preview)
{
    // Given up on the way.
    if (ticket->load())
        return;
    if (preview) {
        made_.removeIf([&](const Made &made) { return made.request.path == request.path; });
        made_.push_back(Made{request, *preview});
        if (made_.size() > KeptPreviews)
            made_.removeFirst();
    }
    if (ticket == aheadTicket_) {
        ahead_.reset();
        aheadTicket_.reset();
    }
    if (ticket != pendingTicket_)
        return;
    pending_.reset();
    pendingTicket_.reset();
    if (preview)
        Q_EMIT decoded(request.path, *preview);
    else
        Q_EMIT undecodable(request.path);
}

void PreviewDecoder::cancel()
{
    // A read-ahead the request was waiting for goes on as one.
    if (pendingTicket_ && pendingTicket_ != aheadTicket_)
        pendingTicket_->store(true);
    pendingTicket_.reset();
    pending_.reset();
}

std::optional<PreviewDecoder::Preview> PreviewDecoder::decode(const Request &wanted) const
{
    SystemCalls &calls = SystemCalls::real();
    const RegularFile::Opened opened = RegularFile::open(calls, wanted.path);
    if (opened.fd < 0)
        return std::nullopt;
    std::optional<DecodedPicture> decoded;
    if (opened.info.st_size <= MaxBytes)
        decoded = decoder_->decode(opened.fd, wanted.view, wanted.devicePixelRatio,
                                   NativeFormats::kindOfName(wanted.path));
    calls.close(opened.fd);
    if (!decoded)
        return std::nullopt;
    return Preview{decoded->image, decoded->placement, wanted.view, decoded->size};
}
