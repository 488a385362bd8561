/*
 * Reduces a picture to the average colours of a few patches and checks frames against them.
 * drawnRect() finds where the picture lies on a surface and patchRects() places the patches within
 * it; of() and compare() both go through these, so they look at the same parts of the picture
 * whatever the surface size. toText() and fromText() keep a look as one line of text.
 */
#include "bench/picturelook.h"

#include <QImage>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A tint under noise of +-40: a patch of a few pixels averages most of it out.
constexpr int UniformTolerance = 48;
constexpr int UniformPatch = 5;

// A photograph drawn smaller differs from its file by the scaler's rounding
// alone, once each patch is large enough to average the detail away.
constexpr int PhotoTolerance = 14;
constexpr double PhotoSide = 0.1;
// The centres of three equal thirds, used both across and down.
constexpr double GridAt[] = {1.0 / 6, 0.5, 5.0 / 6};

// The largest difference in a single channel, so one channel that is off is enough to fail a
// match.
int difference(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

} // namespace

PictureLook PictureLook::uniform(const QColor &tint)
{
    // The size stays empty and the side 0, which makes drawnRect() take the whole surface and
    // patchRects() use a patch of UniformPatch pixels.
    PictureLook look;
    look.tolerance_ = UniformTolerance;
    look.patches_.append({QPointF(0.5, 0.5), tint});
    return look;
}

PictureLook PictureLook::of(const QImage &picture)
{
    PictureLook look;
    look.size_ = picture.size();
    look.tolerance_ = PhotoTolerance;
    look.side_ = PhotoSide;
    for (const double y : GridAt) {
        for (const double x : GridAt)
            look.patches_.append({QPointF(x, y), QColor()});
    }
    // Converted once here, so that averageOf() need not convert for each patch.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    // On a surface of the picture's own size the scale is 1 and the picture fills it.
    const QList<QRect> rects = look.patchRects(picture.size());
    for (qsizetype i = 0; i < rects.size(); ++i)
        look.patches_[i].colour = averageOf(pixels, rects.at(i));
    return look;
}

QRect PictureLook::drawnRect(QSize surface) const
{
    if (size_.isEmpty())
        return {QPoint(0, 0), surface};
    // The 1.0 keeps a small picture from being enlarged. A 4096 x 4096 picture on a 1920 x 1080
    // surface is scaled by 1080 / 4096, drawn as 1080 x 1080 and placed 420 pixels from the left.
    const double scale = std::min(
        {1.0, double(surface.width()) / size_.width(), double(surface.height()) / size_.height()});
    const QSize drawn(int(std::lround(size_.width() * scale)),
                      int(std::lround(size_.height() * scale)));
    return {QPoint((surface.width() - drawn.width()) / 2, (surface.height() - drawn.height()) / 2),
            drawn};
}

QList<QRect> PictureLook::patchRects(QSize surface) const
{
    const QRect drawn = drawnRect(surface);
    // At least one pixel, however small the picture is drawn. In the case of 1080 drawn rows the
    // side is 108, and the first patch, centred at 600, 180, starts at 546, 126.
    const int side =
        side_ > 0 ? std::max(1, int(std::lround(side_ * drawn.height()))) : UniformPatch;
    QList<QRect> rects;
    for (const Patch &patch : patches_) {
        const int x = drawn.left() + int(std::lround(patch.at.x() * drawn.width()));
        const int y = drawn.top() + int(std::lround(patch.at.y() * drawn.height()));
        rects.append(QRect(x - side / 2, y - side / 2, side, side));
    }
    return rects;
}

PictureLook::Patches PictureLook::compare(QSize surface, const Average &average) const
{
    const QList<QRect> rects = patchRects(surface);
    Patches matched;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QColor seen = average(rects.at(i));
        // An invalid colour, as averageOf() returns for a patch wholly outside the image, counts
        // as no match.
        matched.append(seen.isValid() && difference(seen, patches_.at(i).colour) <= tolerance_);
    }
    return matched;
}

bool PictureLook::whole(const Patches &patches)
{
    // all_of is true of an empty list, so a look without patches has to be ruled out first.
    return !patches.isEmpty() &&
           std::all_of(patches.cbegin(), patches.cend(), [](bool matched) { return matched; });
}

bool PictureLook::distinctFrom(const PictureLook &other) const
{
    if (patches_.size() != other.patches_.size() || size_ != other.size_)
        return true;
    // A colour within tolerance of both looks can exist only if they are at most twice the
    // tolerance apart. For photographs, with 14, some channel must differ by more than 28.
    const int apart = 2 * std::max(tolerance_, other.tolerance_);
    for (qsizetype i = 0; i < patches_.size(); ++i) {
        if (difference(patches_.at(i).colour, other.patches_.at(i).colour) > apart)
            return true;
    }
    return false;
}

QString PictureLook::toText() const
{
    // Four words come first, then one word per patch. A uniform look begins "-1 -1 48 0", its size
    // being unset, and has a single patch at 0.5,0.5.
    QStringList words{QString::number(size_.width()), QString::number(size_.height()),
                      QString::number(tolerance_), QString::number(side_)};
    for (const Patch &patch : patches_) {
        words.append(u"%1,%2,%3,%4,%5"_s.arg(patch.at.x())
                         .arg(patch.at.y())
                         .arg(patch.colour.red())
                         .arg(patch.colour.green())
                         .arg(patch.colour.blue()));
    }
    return words.join(u' ');
}

std::optional<PictureLook> PictureLook::fromText(const QString &text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // The four leading words and at least one patch.
    if (words.size() < 5)
        return std::nullopt;
    PictureLook look;
    bool ok = true;
    // A word that is no number clears ok for good, so one test after the loop covers them all.
    const auto number = [&ok](const QString &word) {
        bool read = false;
        const double value = word.toDouble(&read);
        ok = ok && read;
        return value;
    };
    look.size_ = QSize(int(number(words.at(0))), int(number(words.at(1))));
    look.tolerance_ = int(number(words.at(2)));
    look.side_ = number(words.at(3));
    for (qsizetype i = 4; i < words.size(); ++i) {
        const QStringList parts = words.at(i).split(u',');
        if (parts.size() != 5)
            return std::nullopt;
        look.patches_.append(
            {QPointF(number(parts.at(0)), number(parts.at(1))),
             QColor(int(number(parts.at(2))), int(number(parts.at(3))), int(number(parts.at(4))))});
    }
    if (!ok)
        return std::nullopt;
    return look;
}

QColor PictureLook::averageOf(const QImage &image, QRect rect)
{
    // A rectangle partly outside is averaged over the part inside.
    const QRect inside = rect.intersected(image.rect());
    if (inside.isEmpty())
        return {};
    // These formats hold 32-bit pixels that can be read as QRgb; others are converted first.
    const QImage pixels = image.format() == QImage::Format_RGB32 ||
                                  image.format() == QImage::Format_ARGB32 ||
                                  image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
        }
    }
    const qint64 count = qint64(inside.width()) * inside.height();
    return {int(red / count), int(green / count), int(blue / count)};
}
