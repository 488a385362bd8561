/*
 * Queues printed text as strokes and draws them in the next paint event, which then empties the
 * queue. Colour, font and position are therefore captured when printing, and later changes affect
 * only later text.
 */
#include "windows/drawingform.h"

#include "platform/ui/twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWindow>

DrawingForm::DrawingForm(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), drawFont_(font())
{
    setAutoFillBackground(true);
}

QColor DrawingForm::backColor() const
{
    return palette().color(QPalette::Window);
}

void DrawingForm::setBackColor(const QColor &colour)
{
    QPalette changed = palette();
    changed.setColor(QPalette::Window, colour);
    setPalette(changed);
    // Text still waiting is dropped, or the repaint would draw it on the new background.
    unpainted_.clear();
    repaint();
}

double DrawingForm::textWidth(const QString &text) const
{
    return fromPixels(QFontMetricsF(drawFont_).horizontalAdvance(text));
}

double DrawingForm::lineHeight() const
{
    return fromPixels(QFontMetricsF(drawFont_).height());
}

void DrawingForm::print(const QString &text)
{
    const QPointF topLeft(toPixels(currentPosition_.x()), toPixels(currentPosition_.y()));
    unpainted_.push_back({text, topLeft, foreColor_, drawFont_});
}

void DrawingForm::paintEvent(QPaintEvent *)
{
    if (!unpainted_.empty()) {
        QPainter painter(this);
        for (const Stroke &stroke : unpainted_) {
            painter.setFont(stroke.font);
            painter.setPen(stroke.colour);
            const QFontMetricsF metrics(stroke.font);
            // drawText expects the baseline, so the ascent is added to the top edge.
            painter.drawText(stroke.topLeft + QPointF(0, metrics.ascent()), stroke.text);
        }
        unpainted_.clear();
    }
    // A paint can come before the window is exposed. The flag is set before the signal, so a
    // repaint from a slot does not emit it again.
    if (!onScreen_ && windowHandle() && windowHandle()->isExposed()) {
        onScreen_ = true;
        Q_EMIT shownOnScreen();
    }
}

double DrawingForm::fromPixels(double pixels) const
{
    return scaleMode_ == ScaleMode::Pixels ? pixels : pixels * Twips::PerPixel;
}

double DrawingForm::toPixels(double units) const
{
    return scaleMode_ == ScaleMode::Pixels ? units : units / Twips::PerPixel;
}
