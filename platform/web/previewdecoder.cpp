#include "platform/web/previewdecoder.h"

#include "platform/files/regularfile.h"
#include "platform/files/systemcalls.h"
#include "platform/web/picturepage.h"
#include "platform/web/pngreader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <unistd.h>

namespace {

// The file's bytes, read from a descriptor opened as a regular file.
std::optional<QByteArray> readAll(const QByteArray &path, const std::function<bool()> &stopped)
{
    SystemCalls &calls = SystemCalls::real();
    const RegularFile::Opened opened = RegularFile::open(calls, path);
    if (opened.fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (opened.info.st_size <= PreviewDecoder::MaxBytes) {
        QByteArray content(qsizetype(opened.info.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        constexpr qsizetype Chunk = 1 << 20;
        while (done < content.size() && !stopped()) {
            const ssize_t count = calls.read(opened.fd, content.data() + done,
                                             size_t(std::min(Chunk, content.size() - done)));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += count;
        }
        // A file that shrank while read is decoded as far as it goes, as the
        // engine would; one that grew is not read past its size when opened.
        content.truncate(done);
        if (!stopped())
            bytes = std::move(content);
    }
    close(opened.fd);
    return bytes;
}

// Whether bytes are a PNG or JPEG file that goes on to its end. The image
// decoders report a file cut short on the terminal, so such a file is left
// to the engine, which shows as much of it as there is. A PNG's chunks must
// reach its end chunk; a JPEG's tail must hold its end marker, which its
// coded data cannot hold (every 0xff there is followed by 0x00 or a restart
// marker). Other formats are left to the engine as well: they are small, or
// rare, and the engine is quick with them.
bool isWholePngOrJpeg(const QByteArray &bytes)
{
    static constexpr char Png[] = "\x89PNG\r\n\x1a\n";
    if (bytes.startsWith(QByteArrayView(Png, 8))) {
        qsizetype at = 8;
        while (at + 12 <= bytes.size()) {
            const auto byte = [&bytes](qsizetype i) { return quint32(quint8(bytes[i])); };
            const quint32 length =
                byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
            if (bytes.mid(at + 4, 4) == "IEND")
                return true;
            if (length > quint32(bytes.size()))
                return false;
            at += 12 + qsizetype(length);
        }
        return false;
    }
    if (bytes.startsWith("\xff\xd8\xff")) {
        constexpr qsizetype Tail = qsizetype(64) * 1024;
        return bytes.right(Tail).contains("\xff\xd9");
    }
    return false;
}

// The most an image may take, as the toolkit's readers allow it.
qint64 maxImageBytes()
{
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? qint64(megabytes) * 1024 * 1024 : std::numeric_limits<qint64>::max();
}

// The picture scaled into its place, in the format the preview draws.
PreviewDecoder::Preview fitted(QImage image, QRect placement, QSize view)
{
    // Pictures are shown in sRGB, as the engine shows them on a screen with
    // no profile of its own; one with no colour space is taken as sRGB.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    // In the format drawn first: the toolkit scales only these two on its
    // quick road.
    const QImage::Format drawn =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    image.convertTo(drawn);
    if (image.size() != placement.size())
        image = image.scaled(placement.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return PreviewDecoder::Preview{image, placement, view};
}

} // namespace

PreviewDecoder::PreviewDecoder(QObject *parent) : QObject(parent)
{
    pool_.setMaxThreadCount(2);
}

PreviewDecoder::~PreviewDecoder()
{
    cancel();
    if (aheadTicket_)
        aheadTicket_->store(true);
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
        const auto stopped = [ticket] { return ticket->load(); };
        // Overtaken while it waited for a thread.
        if (stopped())
            return;
        std::optional<Preview> preview =
            decode(wanted.path, wanted.view, wanted.devicePixelRatio, stopped);
        if (stopped())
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

std::optional<PreviewDecoder::Preview> PreviewDecoder::decode(const QByteArray &path, QSize view,
                                                              qreal devicePixelRatio,
                                                              const std::function<bool()> &stopped)
{
    std::optional<QByteArray> bytes = readAll(path, stopped);
    if (!bytes || !isWholePngOrJpeg(*bytes))
        return std::nullopt;
    if (std::optional<QImage> png = PngReader::read(*bytes, maxImageBytes())) {
        const QRect placement = PicturePage::placement(png->size(), view, devicePixelRatio);
        if (placement.isEmpty() || stopped())
            return std::nullopt;
        return fitted(std::move(*png), placement, view);
    }
    QBuffer device(&*bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return std::nullopt;
    // The engine turns the picture by its EXIF orientation before it fits it.
    const bool transposed =
        reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize shown = transposed ? stored.transposed() : stored;
    const QRect placement = PicturePage::placement(shown, view, devicePixelRatio);
    if (placement.isEmpty())
        return std::nullopt;
    // A JPEG decodes straight to a fraction of its size, far faster than
    // whole; other formats decode whole and are shrunk after.
    if (reader.format() == "jpeg" && placement.width() < shown.width())
        reader.setScaledSize(transposed ? placement.size().transposed() : placement.size());
    QImage image = reader.read();
    if (image.isNull() || stopped())
        return std::nullopt;
    return fitted(std::move(image), placement, view);
}
