#include "bench/floorwindow.h"

#include <QKeyEvent>
#include <QPainter>

FloorWindow::FloorWindow(PictureSet set, int picture) : set_(std::move(set)), picture_(picture)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FloorWindow::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const PictureLook &look = set_.look(picture_);
    painter.fillRect(rect(), Qt::black);
    // The middle patch's colour under the whole picture, each patch's own above it.
    const QList<QRect> patches = look.patchRects(size());
    painter.fillRect(look.drawnRect(size()), look.colour(patches.size() / 2));
    for (qsizetype i = 0; i < patches.size(); ++i)
        painter.fillRect(patches.at(i), look.colour(i));
}

void FloorWindow::keyPressEvent(QKeyEvent *event)
{
    const int last = set_.count() - 1;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Space:
        picture_ = picture_ == last ? 0 : picture_ + 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Backspace:
        picture_ = picture_ == 0 ? last : picture_ - 1;
        break;
    case Qt::Key_Home:
        picture_ = 0;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Painted and handed to the X server before the key's handling returns.
    repaint();
}
