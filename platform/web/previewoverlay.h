#pragma once

#include "platform/web/previewdecoder.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSize>

class PicturePreview;
class ViewStack;

// The preview of the picture asked for, drawn over the views: decoded away
// from the user-interface thread and put exactly where the engine's page
// will draw it, until the view that has drawn it is raised. What it shows
// stays until it is put away or the next picture asked for is decoded.
class PreviewOverlay : public QObject
{
    Q_OBJECT

public:
    // What becomes of a preview when the views lay themselves out anew.
    enum class OnLayout
    {
        // It is put away: the view under it lays out its own picture.
        PutAway,
        // It is the picture on show: it is laid out and decoded anew for
        // the views, drawn meanwhile from the image it has.
        Follows
    };

    // The preview is drawn over the views of stack.
    explicit PreviewOverlay(ViewStack *stack, QObject *parent = nullptr);

    // Has the picture file at path decoded for the views, or its preview
    // kept from before shown again.
    void request(const QByteArray &path, OnLayout onLayout = OnLayout::PutAway);
    // Decodes the picture file at path for a later request.
    void readAhead(const QByteArray &path);
    // Gives up any decode for a request; what is drawn stays.
    void cancel();
    // Puts the preview away and gives up any decode for it.
    void drop();
    // Whether a preview, of the picture asked for or of one before it, is
    // over the views.
    bool isUp() const;
    // Whether the preview drawn of the picture asked for lets the page show
    // through somewhere.
    bool seeThrough() const { return !drawn_.isEmpty() && drawn_ == wanted_ && seeThrough_; }
    // The own size of the picture whose preview is drawn.
    QSize pictureSize() const { return pictureSize_; }

Q_SIGNALS:
    // The preview of the picture asked for has been drawn into the window,
    // which puts it on screen before the event loop turns again.
    void painted();
    // The picture asked for gets no preview.
    void none();

private:
    void onDecoded(const QByteArray &path, const PreviewDecoder::Preview &preview);
    void onUndecodable(const QByteArray &path);
    void onPainted();
    void onLaidOutAnew();

    QPointer<ViewStack> stack_;
    PreviewDecoder decoder_;
    QPointer<PicturePreview> preview_;
    // The picture asked for last, and the one drawn now.
    QByteArray wanted_;
    QByteArray drawn_;
    OnLayout wantedOnLayout_ = OnLayout::PutAway;
    OnLayout drawnOnLayout_ = OnLayout::PutAway;
    bool seeThrough_ = false;
    QSize pictureSize_;
};
