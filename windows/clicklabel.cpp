/*
 * Pairs a left press, remembered in pressed_, with a left release inside the label's rectangle.
 */
#include "windows/clicklabel.h"

#include <QMouseEvent>

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, so a slot running its own event loop finds pressed_ already cleared.
    if (click)
        Q_EMIT clicked();
}
