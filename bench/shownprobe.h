#pragma once

#include "bench/frametap.h"
#include "bench/picturelook.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class PictureSet;
class QImage;
class QWidget;

// Tells when a picture is on the screen: the navigation has finished and the
// widget that shows it carries the picture's look. A photograph's look is
// compared on every frame from the moment the probe is armed, so that a
// picture drawn band by band is seen in its parts; a made picture's, a single
// patch, only once its navigation has finished.
class ShownProbe : public QObject
{
    Q_OBJECT

public:
    explicit ShownProbe(QWidget *surface);

    // Starts waiting for a picture of the given look, from now.
    void arm(const PictureLook &look);
    // Arms for picture i of the set, has show() start its navigation and
    // waits until it is on the screen; false, with a failure reported, if it
    // never showed in time.
    bool showAndWait(const PictureSet &set, int picture, int timeoutMs,
                     const std::function<void(int picture)> &show);
    // The navigation started since arm() has finished.
    void markLoaded();
    bool shown() const { return shown_; }
    // Milliseconds from arm() to the first frame that showed the picture.
    double elapsedMs() const { return double(shownNs_) / 1e6; }
    // Since arm(), a frame showed part of the picture and not the rest:
    // some patches that did not match before it was armed matched, others
    // did not yet.
    bool partlyDrawnSeen() const { return partlyDrawn_; }

    // The patches of the surface's current frame that match a look.
    static PictureLook::Patches compare(const QImage &frame, const PictureLook &look);

private:
    void check();
    bool everyFrame() const;

    QWidget *surface_;
    FrameTap tap_;
    PictureLook look_;
    PictureLook::Patches before_;
    QElapsedTimer clock_;
    qint64 shownNs_ = 0;
    bool armed_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    bool partlyDrawn_ = false;
};
