#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

// A picture drawn over the web views, in the place and at the size the
// engine's page will draw it, while the engine is still getting that page
// ready. It covers its parent, the stack of views, and takes no keys, clicks
// or focus: those stay with the view on show. Hidden, it lets its picture go.
class PicturePreview : public QWidget
{
    Q_OBJECT

public:
    explicit PicturePreview(QWidget *parent);

    // Shows image at placement (both in device pixels), laid out for views
    // of the given size; nothing when the views are of another size now.
    void showPicture(const QImage &image, QRect placement, QSize laidOutFor);
    // Draws the image shown, scaled, at placement (in device pixels) over
    // views of their size now, until the image laid out for it is shown.
    void relayOut(QRect placement);

Q_SIGNALS:
    // The picture has been drawn into the window, which puts it on screen
    // before the event loop turns again.
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QImage image_;
    QRect placement_;
};
