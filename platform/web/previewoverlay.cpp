#include "platform/web/previewoverlay.h"

#include "platform/web/picturepreview.h"
#include "platform/web/viewstack.h"

PreviewOverlay::PreviewOverlay(ViewStack *stack, QObject *parent)
    : QObject(parent), stack_(stack), preview_(new PicturePreview(stack))
{
    stack->setOverlay(preview_);
    connect(preview_, &PicturePreview::painted, this, &PreviewOverlay::onPainted);
    connect(&decoder_, &PreviewDecoder::decoded, this, &PreviewOverlay::onDecoded);
    connect(&decoder_, &PreviewDecoder::undecodable, this, &PreviewOverlay::onUndecodable);
}

void PreviewOverlay::request(const QByteArray &path)
{
    wanted_ = path;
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
    if (path != wanted_ || !preview_)
        return;
    drawn_ = path;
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
