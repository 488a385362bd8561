/*
 * Drives one preview widget over the stack of views from the decoder's answers. A request records
 * the wanted path and asks the decoder, whose answer comes back later by signal and is ignored if
 * another path is wanted by then. The wanted and the drawn path differ while a new decode runs,
 * and a paint is reported only when they agree. A new layout moves or hides what is drawn and may
 * ask for the wanted picture again.
 */
#include "platform/web/previewoverlay.h"

#include "platform/decode/picturepage.h"
#include "platform/web/picturepreview.h"
#include "platform/web/viewstack.h"

namespace {

// Whether any pixel of image is less than opaque.
bool hasTransparency(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    // One 32-bit format lets each row be read as QRgb; premultiplying leaves the alpha values as
    // they were.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return true;
        }
    }
    return false;
}

} // namespace

PreviewOverlay::PreviewOverlay(ViewStack *stack, QObject *parent)
    : QObject(parent), stack_(stack), preview_(new PicturePreview(stack))
{
    stack->setOverlay(preview_);
    connect(preview_, &PicturePreview::painted, this, &PreviewOverlay::onPainted);
    connect(stack, &ViewStack::laidOutAnew, this, &PreviewOverlay::onLaidOutAnew);
    connect(&decoder_, &PreviewDecoder::decoded, this, &PreviewOverlay::onDecoded);
    connect(&decoder_, &PreviewDecoder::undecodable, this, &PreviewOverlay::onUndecodable);
}

void PreviewOverlay::request(const QByteArray &path, OnLayout onLayout)
{
    wanted_ = path;
    // Takes effect even if the decoder finds the same request under way and starts nothing new.
    wantedOnLayout_ = onLayout;
    if (stack_)
        decoder_.request(path, stack_->size(), stack_->devicePixelRatioF());
}

void PreviewOverlay::readAhead(const QByteArray &path)
{
    if (stack_)
        decoder_.readAhead(path, stack_->size(), stack_->devicePixelRatioF());
}

void PreviewOverlay::cancel()
{
    decoder_.cancel();
    // What stays drawn no longer matches, so seeThrough() turns false and its paints go
    // unreported.
    wanted_.clear();
}

void PreviewOverlay::drop()
{
    cancel();
    drawn_.clear();
    if (preview_)
        preview_->hide();
}

bool PreviewOverlay::isUp() const
{
    return preview_ && preview_->isVisible();
}

void PreviewOverlay::onDecoded(const QByteArray &path, const PreviewDecoder::Preview &preview)
{
    if (path != wanted_ || !preview_ || !stack_)
        return;
    // Laid out for views of a size they no longer have: the decode for
    // their size now, asked for when they changed, is on its way.
    if (wantedOnLayout_ == OnLayout::Follows && preview.view != stack_->size())
        return;
    drawn_ = path;
    drawnOnLayout_ = wantedOnLayout_;
    seeThrough_ = hasTransparency(preview.image);
    pictureSize_ = preview.size;
    preview_->showPicture(preview.image, preview.placement, preview.view);
    // A preview laid out for views of another size is not drawn.
    if (!preview_->isVisible()) {
        drawn_.clear();
        Q_EMIT none();
    }
}

void PreviewOverlay::onUndecodable(const QByteArray &path)
{
    if (path == wanted_)
        Q_EMIT none();
}

void PreviewOverlay::onPainted()
{
    if (!drawn_.isEmpty() && drawn_ == wanted_)
        Q_EMIT painted();
}

void PreviewOverlay::onLaidOutAnew()
{
    if (!stack_ || !preview_)
        return;
    const QSize view = stack_->size();
    const qreal ratio = stack_->devicePixelRatioF();
    if (preview_->isVisible()) {
        // Goes by the choice made for the drawn picture, not by that of a newer request still
        // decoding.
        if (drawnOnLayout_ == OnLayout::Follows)
            preview_->relayOut(PicturePage::placement(pictureSize_, view, ratio));
        else
            preview_->hide();
    }
    // Needed even with nothing drawn yet: onDecoded drops an answer laid out for the old size.
    if (!wanted_.isEmpty() && wantedOnLayout_ == OnLayout::Follows)
        decoder_.request(wanted_, view, ratio);
}
