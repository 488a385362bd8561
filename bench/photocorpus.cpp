/*
 * Builds three picture sets from wallpapers found on the machine. build() lists the files of one
 * exact size, chooseDistinct() picks those whose looks differ on small copies, and make() writes
 * them out, measures the looks from the written files and saves them. Decoding and encoding run in
 * parallel jobs, but their results are collected in list order, so the choice does not depend on
 * timing. A set that fails keeps a count of 0 and a reason in missing, and the other sets are
 * still made.
 */
#include "bench/photocorpus.h"

#include "bench/picturelook.h"
#include "bench/pictureset.h"

#include <QColorSpace>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <future>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString GnomeFolder = u"/usr/share/backgrounds/gnome"_s;
const QString DesktopBaseFolder = u"/usr/share/desktop-base"_s;
constexpr QSize GnomeSize(4096, 4096);
constexpr QSize DesktopBaseSize(1920, 1080);
constexpr int JpegQuality = 90;
// Looks are compared on a copy this much smaller when choosing the pictures.
constexpr int ChoosingShrink = 8;
// With fewer sources than this, make() gives up the set and reports how many there were.
constexpr int FewestPictures = 3;

// Every file below folder of the given natural size that Qt can read, each
// once however many links lead to it, in the order of their paths.
QStringList picturesOfSize(const QString &folder, QSize size)
{
    QStringList found;
    QDirIterator it(folder, {u"*.png"_s, u"*.jpg"_s, u"*.webp"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString canonical = QFileInfo(it.next()).canonicalFilePath();
        // A dangling link has an empty canonical path and is passed over. The size is asked of the
        // reader, so a picture of another size is turned away without a full read() of its pixels.
        if (!canonical.isEmpty() && !found.contains(canonical) &&
            QImageReader(canonical).size() == size)
            found.append(canonical);
    }
    // The directory iterator promises no order; sorting makes the later choice repeatable.
    found.sort();
    return found;
}

// The picture in sRGB, as the engine shows it on a screen without a profile.
QImage read(const QString &path, QSize scaledTo)
{
    QImageReader reader(path);
    // An invalid size means natural size.
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    QImage image = reader.read();
    // A picture without a colour space is left as it is, as there is nothing to convert from. A
    // failed read also passes through here, and the caller gets a null image.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

} // namespace

struct PhotoCorpus::Source
{
    QString path;
    QSize size;
};

PhotoCorpus::PhotoCorpus(QString workDir, int pictures, double scale)
    : workDir_(std::move(workDir)), pictures_(pictures), scale_(scale)
{
}

void PhotoCorpus::build()
{
    // A second call replaces the sets of the first.
    sets_.clear();
    const QString gnomeLabel = u"%1x%2"_s.arg(GnomeSize.width()).arg(GnomeSize.height());
    const QString baseLabel =
        u"%1x%2 PNG"_s.arg(DesktopBaseSize.width()).arg(DesktopBaseSize.height());
    QString gnomeMissing;
    if (!QFileInfo(GnomeFolder).isDir())
        gnomeMissing = u"gnome-backgrounds is not installed"_s;
    else if (!QImageReader::supportedImageFormats().contains("webp"))
        gnomeMissing = u"Qt reads no WebP (qt6-image-formats-plugins is not installed)"_s;
    const QList<Source> gnome = gnomeMissing.isEmpty()
                                    ? chooseDistinct(picturesOfSize(GnomeFolder, GnomeSize))
                                    : QList<Source>();
    const QList<Source> desktopBase =
        QFileInfo(DesktopBaseFolder).isDir()
            ? chooseDistinct(picturesOfSize(DesktopBaseFolder, DesktopBaseSize))
            : QList<Source>();

    // The JPEG and PNG sets share one list of sources, so they differ in encoding and not in
    // subject.
    Set jpeg = make(u"jpeg4096"_s, gnomeLabel + u" JPEG"_s, gnome, "JPEG", u"jpg"_s);
    Set png = make(u"png4096"_s, gnomeLabel + u" PNG"_s, gnome, "PNG", u"png"_s);
    Set base = make(u"png1080"_s, baseLabel, desktopBase, "PNG", u"png"_s);
    // Without its sources make() was given an empty list and complained of too few pictures; the
    // real cause takes the place of that message.
    if (!gnomeMissing.isEmpty()) {
        jpeg.missing = gnomeMissing;
        png.missing = gnomeMissing;
    }
    if (!QFileInfo(DesktopBaseFolder).isDir())
        base.missing = u"desktop-base is not installed"_s;
    sets_ = {jpeg, png, base};
}

// Goes through the candidates in order and keeps one only if it differs from all those kept so
// far. If B resembles A, and C resembles B but not A, the result is A and C.
QList<PhotoCorpus::Source> PhotoCorpus::chooseDistinct(const QStringList &candidates) const
{
    std::vector<std::future<std::optional<PictureLook>>> jobs;
    for (const QString &path : candidates) {
        jobs.push_back(std::async(std::launch::async, [path]() -> std::optional<PictureLook> {
            const QSize size = QImageReader(path).size();
            // An eighth of each side is enough for averages: 4096 x 4096 is read as 512 x 512, and
            // 1920 x 1080 as 240 x 135.
            const QImage small = read(path, size / ChoosingShrink);
            if (small.isNull())
                return std::nullopt;
            return PictureLook::of(small);
        }));
    }
    QList<Source> chosen;
    QList<PictureLook> looks;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const std::optional<PictureLook> look = jobs.at(std::size_t(i)).get();
        if (!look || chosen.size() >= pictures_)
            continue;
        // Compared at one size, since looks of different sizes never clash.
        const bool distinct = std::all_of(looks.cbegin(), looks.cend(), [&](const PictureLook &o) {
            return look->distinctFrom(o);
        });
        if (distinct) {
            // The size stored is the natural one, not that of the small copy, since make() scales
            // from it.
            chosen.append({candidates.at(i), QImageReader(candidates.at(i)).size()});
            looks.append(*look);
        }
    }
    return chosen;
}

PhotoCorpus::Set PhotoCorpus::make(const QString &key, const QString &label,
                                   const QList<Source> &sources, const char *format,
                                   const QString &suffix) const
{
    // The count starts at 0 and is set only at the very end, so every early return leaves a set
    // without pictures. The looks file lies beside the folder, not among the pictures.
    Set set{
        key, label, workDir_ + u"/photos-"_s + key, workDir_ + u"/photos-"_s + key + u".looks"_s,
        0,   {}};
    if (sources.size() < FewestPictures) {
        set.missing = u"only %1 pictures that can be told apart"_s.arg(sources.size());
        return set;
    }
    if (!QDir().mkpath(set.folder)) {
        set.missing = u"could not make "_s + set.folder;
        return set;
    }
    std::vector<std::future<std::optional<PictureLook>>> jobs;
    QStringList names;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString name = u"photo %1.%2"_s.arg(i + 1).arg(suffix);
        names.append(name);
        const QString target = set.folder + u'/' + name;
        const Source &source = sources.at(i);
        // At scale 0.25 a 4096 pixel side becomes 1024. From 1 upwards the size stays invalid,
        // which read() takes as natural size.
        const QSize size = scale_ < 1 ? source.size * scale_ : QSize();
        // The captures are copies, the source among them, so a job does not depend on loop
        // variables that have moved on.
        jobs.push_back(std::async(std::launch::async, [=]() -> std::optional<PictureLook> {
            QImageWriter writer(target, format);
            if (QByteArray(format) == "JPEG")
                writer.setQuality(JpegQuality);
            // A source that could not be read arrives as a null image, which the writer refuses,
            // so both failures end here.
            if (!writer.write(read(source.path, size)))
                return std::nullopt;
            // The look of what was written, as a decoder reads it back.
            const QImage written = read(target, QSize());
            if (written.isNull())
                return std::nullopt;
            return PictureLook::of(written);
        }));
    }
    QList<PictureLook> looks;
    // Returning early is possible while jobs still run: futures from std::async wait in their
    // destructors, so no job is still writing once make() has returned.
    for (auto &job : jobs) {
        const std::optional<PictureLook> look = job.get();
        if (!look) {
            set.missing = u"could not write the pictures"_s;
            return set;
        }
        looks.append(*look);
    }
    // Each pair is checked again, because the first choice was made on small copies and these
    // looks come from the encoded files.
    for (qsizetype i = 0; i < looks.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (!looks.at(i).distinctFrom(looks.at(j))) {
                set.missing = u"%1 and %2 look too much alike"_s.arg(names.at(j), names.at(i));
                return set;
            }
        }
    }
    if (!PictureSet(set.folder, names, looks).save(set.looksFile)) {
        set.missing = u"could not write "_s + set.looksFile;
        return set;
    }
    set.count = int(names.size());
    return set;
}
