#include "platform/web/picturepreview.h"

#include "platform/decode/picturepage.h"

#include <QHideEvent>
#include <QPainter>

PicturePreview::PicturePreview(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Not marked opaque, though it paints every pixel: the toolkit would
    // then stop painting the views under it, and the one getting the
    // picture ready is watched through its paints until it has drawn it.
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void PicturePreview::showPicture(const QImage &image, QRect placement, QSize laidOutFor)
{
    if (laidOutFor != parentWidget()->size()) {
        hide();
        return;
    }
    image_ = image;
    placement_ = placement;
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void PicturePreview::relayOut(QRect placement)
{
    placement_ = placement;
    setGeometry(parentWidget()->rect());
    update();
}

void PicturePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(PicturePage::Background));
    const qreal ratio = devicePixelRatioF();
    // Drawn pixel for pixel when the image is at its drawn size, as it is
    // but for the moment between a new layout and its decode.
    const QRectF target(placement_.x() / ratio, placement_.y() / ratio, placement_.width() / ratio,
                        placement_.height() / ratio);
    if (image_.hasAlphaChannel())
        painter.fillRect(target, QColor::fromRgb(PicturePage::Underlay));
    if (image_.size() != placement_.size())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
    Q_EMIT painted();
}

void PicturePreview::hideEvent(QHideEvent *event)
{
    // A window minimised comes back with its preview as it was.
    if (!event->spontaneous())
        image_ = QImage();
}
