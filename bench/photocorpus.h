#pragma once

#include <QList>
#include <QString>

// Real photographs no one here made, from Debian's wallpapers: the
// 4096 x 4096 pictures of gnome-backgrounds, re-encoded as JPEG and as PNG
// with Qt's image writers, and the 1920 x 1080 PNGs of desktop-base. Further
// sets, run only when asked for by name: the same wallpapers enlarged to
// 8000 x 6000 (JPEG and PNG), and at 4096 x 4096 as TIFF, HEIC and JPEG XL,
// written by Qt's TIFF writer and by libheif's and libjxl's own encoders.
// Each set holds pictures whose looks on the screen can be told apart,
// written with their looks beside the folder; a set that cannot be made
// says why.
class PhotoCorpus
{
public:
    struct Set
    {
        QString key;       // names the set's figures
        QString label;     // names its rows
        QString folder;    // the pictures, named "photo 1" and on
        QString looksFile; // their looks, read by the harnesses
        int count = 0;
        QString missing; // why there are no pictures; empty when there are
        // Whether the web engine shows pictures of this kind; the bare view
        // is not run on those it cannot.
        bool engineShows = true;
    };

    // At most pictures per set, each scaled by scale (1: as large as the
    // wallpapers, smaller for a quick run), made inside workDir.
    PhotoCorpus(QString workDir, int pictures, double scale);

    // Makes the sets run by default, or only the one named, each as far as
    // its sources allow; the others are listed as not made.
    void build(const QString &only = {});
    const QList<Set> &sets() const { return sets_; }

private:
    struct Source;
    struct Encoding;
    Set make(const QString &key, const QString &label, const QList<Source> &sources,
             const Encoding &encoding) const;
    QList<Source> chooseDistinct(const QStringList &candidates) const;

    QString workDir_;
    int pictures_;
    double scale_;
    QList<Set> sets_;
};
