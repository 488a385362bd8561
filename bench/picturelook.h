#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QImage;

// What a picture looks like on the screen, enough to tell it from the others
// of its folder: the average colour of a few square patches at fixed places
// of the picture as drawn, shrunk to fit and centred, as the engine and the
// native viewer both draw a picture larger than their window.
class PictureLook
{
public:
    // Whether each patch of a frame matched, in the order of the patches.
    using Patches = QList<bool>;
    // The average colour of a rectangle of the frame.
    using Average = std::function<QColor(QRect)>;

    // A picture of one tint under noise: a small patch at the centre of the
    // surface, with a tolerance wide enough for the noise.
    static PictureLook uniform(const QColor &tint);
    // A photograph of its natural size: a grid of three by three patches.
    static PictureLook of(const QImage &picture);

    // The patches of a frame of the given size that match this look.
    Patches compare(QSize surface, const Average &average) const;
    static bool whole(const Patches &patches);
    // True when no frame of this look could pass for other's: some patch
    // lies clearly outside the tolerance.
    bool distinctFrom(const PictureLook &other) const;

    // Where the picture lies on a surface of the given size.
    QRect drawnRect(QSize surface) const;
    // Where each patch lies on a surface of the given size, in order.
    QList<QRect> patchRects(QSize surface) const;
    QColor colour(qsizetype patch) const { return patches_.at(patch).colour; }
    qsizetype patchCount() const { return patches_.size(); }

    // One line of text, and back; nullopt if the text is no look.
    QString toText() const;
    static std::optional<PictureLook> fromText(const QString &text);

    // The average colour of a rectangle of an image, clipped to the image.
    static QColor averageOf(const QImage &image, QRect rect);

private:
    struct Patch
    {
        QPointF at; // centre, as a fraction of the drawn picture
        QColor colour;
    };

    QSize size_;        // empty: the picture fills the surface
    int tolerance_ = 0; // the largest difference in any channel that still matches
    double side_ = 0;   // a patch's side as a fraction of the drawn height; 0: a few pixels
    QList<Patch> patches_;
};
