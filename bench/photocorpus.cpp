/*
 * Turns installed wallpapers into folders of test pictures, each with a text file of looks beside
 * it. build() gathers wallpapers of one exact size, keeps those that differ on shrunken copies,
 * and pairs each list of sources with an encoding in a table; the wanted rows go to make(). There
 * every picture is written, read back and measured in a job of its own, so the looks describe the
 * files and not their sources. Jobs work on copies and on file names of their own, so they need no
 * locks. A failure ends as text in the set's missing field, with its count left at 0.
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
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <future>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString GnomeFolder = u"/usr/share/backgrounds/gnome"_s;
const QString DesktopBaseFolder = u"/usr/share/desktop-base"_s;
// Both a filter and a label: only wallpapers of exactly this size are taken, and the sets' labels
// are built from it.
constexpr QSize GnomeSize(4096, 4096);
constexpr QSize DesktopBaseSize(1920, 1080);
// A camera's largest pictures, made by enlarging the wallpapers and cutting
// their top and bottom.
constexpr QSize LargeSize(8000, 6000);
// Applies to the JPEG sets alone; the HEIC encoder gets its quality as a separate argument in
// build().
constexpr int JpegQuality = 90;
// Looks are compared on a copy this much smaller when choosing the pictures.
constexpr int ChoosingShrink = 8;
// Since chooseDistinct() stops at pictures_, a corpus asked for fewer than this many pictures
// makes no set at all.
constexpr int FewestPictures = 3;

// Every file below folder of the given natural size that Qt can read, each
// once however many links lead to it, in the order of their paths.
QStringList picturesOfSize(const QString &folder, QSize size)
{
    QStringList found;
    QDirIterator it(folder, {u"*.png"_s, u"*.jpg"_s, u"*.webp"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Resolving links first lets the duplicate check work on real files; a dangling link
        // resolves to an empty path and is dropped below.
        const QString canonical = QFileInfo(it.next()).canonicalFilePath();
        if (!canonical.isEmpty() && !found.contains(canonical) &&
            QImageReader(canonical).size() == size)
            found.append(canonical);
    }
    // The directory iterator promises no order. Sorting keeps the choice, and so the numbering of
    // the photos, the same from run to run.
    found.sort();
    return found;
}

// The picture in sRGB, as the engine shows it on a screen without a profile.
QImage read(const QString &path, QSize scaledTo)
{
    QImageReader reader(path);
    // An invalid size, as QSize() is, means the natural size. Scaling inside the reader spares a
    // separate pass over the full picture.
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    QImage image = reader.read();
    // An image without a colour space is left as it is, its values taken to be sRGB already.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

// The picture to write from a source: as it is, scaled by scale, or filling
// size (scaled by scale) with its middle.
QImage picture(const QString &path, QSize natural, double scale, QSize size)
{
    // Without a size of its own the picture is only ever shrunk: 4096 x 4096 at scale 0.25 is read
    // as 1024 x 1024, while a scale of 1 or more reads it unscaled.
    if (!size.isValid())
        return read(path, scale < 1 ? natural * scale : QSize());
    const QSize target = size * scale;
    const QImage whole = read(path, QSize());
    if (whole.isNull())
        return {};
    // Expanding covers the target in both directions and leaves the excess to be cut. For 8000 x
    // 6000 at scale 1, a 4096 x 4096 source becomes 8000 x 8000, and the copy starts at x 0, y
    // (8000 - 6000) / 2 = 1000.
    const QImage filled =
        whole.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return filled.copy(QRect(
        QPoint((filled.width() - target.width()) / 2, (filled.height() - target.height()) / 2),
        target));
}

// Blocks the calling job until the program ends, however long an encoder takes, since -1 lifts the
// default time limit. A program that cannot start, crashes or returns non-zero counts as failed.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Writes a picture through an encoder program: the picture as a PNG beside
// the target, then the program with arguments in which %in and %out stand
// for the two paths.
bool encodeWith(const QString &program, const QStringList &arguments, const QImage &image,
                const QString &target)
{
    // Derived from the target, which differs for each picture, so encoders running side by side
    // never share a source file.
    const QString png = target + u".source.png"_s;
    if (!image.save(png, "PNG"))
        return false;
    QStringList filled;
    // A placeholder is replaced only when it is the whole argument; one inside a longer word would
    // reach the encoder unchanged.
    for (const QString &argument : arguments)
        filled.append(argument == u"%in" ? png : argument == u"%out" ? target : argument);
    const bool ok = run(program, filled);
    // Removed whether or not the encoder succeeded, so that the set's folder does not keep a PNG
    // next to each picture.
    QFile::remove(png);
    return ok;
}

// Reads back what an encoder wrote through its own decoder program, for the
// formats Qt cannot read.
QImage decodeWith(const QString &program, const QString &path)
{
    const QString png = path + u".back.png"_s;
    if (!run(program, {path, png}))
        return {};
    QImage image = read(png, QSize());
    QFile::remove(png);
    return image;
}

// Names the first program not found on the path, with the package to install; an empty result
// means all are there.
QString missingProgram(const QStringList &programs, const QString &package)
{
    for (const QString &program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program + u" is not installed ("_s + package + u')';
    }
    return {};
}

} // namespace

// The natural size travels with the path so that picture() can work out a scaled size before it
// opens the file.
struct PhotoCorpus::Source
{
    QString path;
    QSize size;
};

// How a set's pictures are written and read back for their looks.
struct PhotoCorpus::Encoding
{
    QString suffix;
    QSize size; // invalid: each source's own
    // Must return false for a null image: make() hands over whatever picture() gives, and a source
    // that cannot be read arrives as null.
    std::function<bool(const QImage &, const QString &)> write;
    // Formats that Qt reads keep this default; those written by outside tools replace it with
    // their own decoder.
    std::function<QImage(const QString &)> readBack = [](const QString &path) {
        return read(path, QSize());
    };
    bool engineShows = true;
    QString missing; // why it cannot be written here
};

PhotoCorpus::PhotoCorpus(QString workDir, int pictures, double scale)
    : workDir_(std::move(workDir)), pictures_(pictures), scale_(scale)
{
}

void PhotoCorpus::build(const QString &only)
{
    sets_.clear();
    const QString gnomeLabel = u"%1x%2"_s.arg(GnomeSize.width()).arg(GnomeSize.height());
    const QString baseLabel =
        u"%1x%2 PNG"_s.arg(DesktopBaseSize.width()).arg(DesktopBaseSize.height());
    // Worked out ahead of the search so that the sets name the real cause, instead of reporting
    // too few pictures that can be told apart.
    QString gnomeMissing;
    if (!QFileInfo(GnomeFolder).isDir())
        gnomeMissing = u"gnome-backgrounds is not installed"_s;
    else if (!QImageReader::supportedImageFormats().contains("webp"))
        gnomeMissing = u"Qt reads no WebP (qt6-image-formats-plugins is not installed)"_s;
    // Chosen once and shared by every set but png1080, so those sets show the same wallpapers in
    // the same order.
    const QList<Source> gnome = gnomeMissing.isEmpty()
                                    ? chooseDistinct(picturesOfSize(GnomeFolder, GnomeSize))
                                    : QList<Source>();
    const QList<Source> desktopBase =
        QFileInfo(DesktopBaseFolder).isDir()
            ? chooseDistinct(picturesOfSize(DesktopBaseFolder, DesktopBaseSize))
            : QList<Source>();

    // A negative quality or compression leaves the writer's default alone. The returned function
    // keeps the format pointer, not the text, so pass string literals, which outlive it.
    const auto qtWriter = [](const char *format, int quality, int compression) {
        return [=](const QImage &image, const QString &target) {
            QImageWriter writer(target, format);
            if (quality >= 0)
                writer.setQuality(quality);
            if (compression >= 0)
                writer.setCompression(compression);
            return writer.write(image);
        };
    };
    const auto qtEncoding = [&](const QString &suffix, const char *format, int quality,
                                int compression) {
        Encoding encoding;
        encoding.suffix = suffix;
        encoding.write = qtWriter(format, quality, compression);
        return encoding;
    };
    // The inner functions capture by value because they run in make(), long after these parameters
    // are gone.
    const auto toolEncoding = [](const QString &suffix, const QString &encoder,
                                 const QStringList &arguments, const QString &decoder,
                                 const QString &package) {
        Encoding encoding;
        encoding.suffix = suffix;
        encoding.write = [=](const QImage &image, const QString &target) {
            return encodeWith(encoder, arguments, image, target);
        };
        encoding.readBack = [=](const QString &path) { return decodeWith(decoder, path); };
        // Checks the decoder as well as the encoder, since without reading a picture back there is
        // no look to save.
        encoding.missing = missingProgram({encoder, decoder}, package);
        return encoding;
    };
    const Encoding jpegEncoding = qtEncoding(u"jpg"_s, "JPEG", JpegQuality, -1);
    const Encoding pngEncoding = qtEncoding(u"png"_s, "PNG", -1, -1);
    Encoding largeJpeg = jpegEncoding;
    largeJpeg.size = LargeSize;
    Encoding largePng = pngEncoding;
    largePng.size = LargeSize;
    // LZW, as scanners and editors write a TIFF by default.
    Encoding tiff = qtEncoding(u"tif"_s, "TIFF", -1, 1);
    // Does not stop the set from being made; the flag is only passed on in the Set for whoever
    // runs the views.
    tiff.engineShows = false;
    if (!QImageWriter::supportedImageFormats().contains("tiff"))
        tiff.missing = u"Qt writes no TIFF (qt6-image-formats-plugins is not installed)"_s;
    Encoding heic =
        toolEncoding(u"heic"_s, u"heif-enc"_s, {u"-q"_s, u"90"_s, u"-o"_s, u"%out"_s, u"%in"_s},
                     u"heif-convert"_s, u"libheif-examples"_s);
    Encoding jxl =
        toolEncoding(u"jxl"_s, u"cjxl"_s, {u"%in"_s, u"%out"_s}, u"djxl"_s, u"libjxl-tools"_s);
    heic.engineShows = false;
    jxl.engineShows = false;

    const QString largeLabel = u"%1x%2"_s.arg(LargeSize.width()).arg(LargeSize.height());
    // Holds references, so the source lists and encodings have to be locals that outlive the
    // table.
    struct Planned
    {
        QString key;
        QString label;
        const QList<Source> &sources;
        const Encoding &encoding;
        bool byDefault;
    };
    const QList<Planned> planned = {
        {u"jpeg4096"_s, gnomeLabel + u" JPEG"_s, gnome, jpegEncoding, true},
        {u"png4096"_s, gnomeLabel + u" PNG"_s, gnome, pngEncoding, true},
        {u"png1080"_s, baseLabel, desktopBase, pngEncoding, true},
        {u"jpeg8000"_s, largeLabel + u" JPEG"_s, gnome, largeJpeg, false},
        {u"png8000"_s, largeLabel + u" PNG"_s, gnome, largePng, false},
        {u"tiff4096"_s, gnomeLabel + u" TIFF"_s, gnome, tiff, false},
        {u"heic4096"_s, gnomeLabel + u" HEIC"_s, gnome, heic, false},
        {u"jxl4096"_s, gnomeLabel + u" JPEG XL"_s, gnome, jxl, false},
    };
    for (const Planned &plan : planned) {
        // Compares addresses, not contents: two empty lists would be equal by value. It works only
        // while Planned refers to the list itself and not to a copy.
        const bool isBase = &plan.sources == &desktopBase;
        // Naming a set switches the default ones off too: with "tiff4096", jpeg4096 is listed but
        // not made. A name that matches no key leaves every set unmade.
        const bool wanted = only.isEmpty() ? plan.byDefault : plan.key == only;
        Set set;
        if (!wanted) {
            // Filled by position, so the order of the members in Set matters here and in the
            // branches below.
            set = {plan.key, plan.label, {},
                   {},       0,          u"made only when asked for by --photos="_s + plan.key};
        } else if (isBase && !QFileInfo(DesktopBaseFolder).isDir()) {
            set = {plan.key, plan.label, {}, {}, 0, u"desktop-base is not installed"_s};
        } else if (!isBase && !gnomeMissing.isEmpty()) {
            set = {plan.key, plan.label, {}, {}, 0, gnomeMissing};
        } else {
            set = make(plan.key, plan.label, plan.sources, plan.encoding);
        }
        // Set after the branches because none of them fills it in, make() included.
        set.engineShows = plan.encoding.engineShows;
        sets_.append(set);
    }
}

// Greedy, in the order of the candidates: the first readable picture is kept, and each later one
// only if it differs from all kept before. If B resembles A and C does not, A and C are chosen.
QList<PhotoCorpus::Source> PhotoCorpus::chooseDistinct(const QStringList &candidates) const
{
    std::vector<std::future<std::optional<PictureLook>>> jobs;
    for (const QString &path : candidates) {
        jobs.push_back(std::async(std::launch::async, [path]() -> std::optional<PictureLook> {
            const QSize size = QImageReader(path).size();
            const QImage small = read(path, size / ChoosingShrink);
            if (small.isNull())
                return std::nullopt;
            return PictureLook::of(small);
        }));
    }
    QList<Source> chosen;
    QList<PictureLook> looks;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        // Results are taken in candidate order, not in order of completion, so thread timing
        // cannot change the choice.
        const std::optional<PictureLook> look = jobs.at(std::size_t(i)).get();
        if (!look || chosen.size() >= pictures_)
            continue;
        // Compared at one size, since looks of different sizes never clash.
        const bool distinct = std::all_of(looks.cbegin(), looks.cend(), [&](const PictureLook &o) {
            return look->distinctFrom(o);
        });
        if (distinct) {
            chosen.append({candidates.at(i), QImageReader(candidates.at(i)).size()});
            looks.append(*look);
        }
    }
    return chosen;
}

PhotoCorpus::Set PhotoCorpus::make(const QString &key, const QString &label,
                                   const QList<Source> &sources, const Encoding &encoding) const
{
    Set set{
        key, label, workDir_ + u"/photos-"_s + key, workDir_ + u"/photos-"_s + key + u".looks"_s,
        0,   {}};
    if (!encoding.missing.isEmpty()) {
        set.missing = encoding.missing;
        return set;
    }
    if (sources.size() < FewestPictures) {
        set.missing = u"only %1 pictures that can be told apart"_s.arg(sources.size());
        return set;
    }
    if (!QDir().mkpath(set.folder)) {
        set.missing = u"could not make "_s + set.folder;
        return set;
    }
    // On an early return below, destroying these futures waits for the jobs still running, so none
    // writes into the folder after make() has ended.
    std::vector<std::future<std::optional<PictureLook>>> jobs;
    QStringList names;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString name = u"photo %1.%2"_s.arg(i + 1).arg(encoding.suffix);
        names.append(name);
        const QString target = set.folder + u'/' + name;
        const Source &source = sources.at(i);
        // A local copy, so that the job's [=] captures the number and not this.
        const double scale = scale_;
        jobs.push_back(std::async(std::launch::async, [=]() -> std::optional<PictureLook> {
            if (!encoding.write(picture(source.path, source.size, scale, encoding.size), target))
                return std::nullopt;
            // The look of what was written, as a decoder reads it back.
            const QImage written = encoding.readBack(target);
            if (written.isNull())
                return std::nullopt;
            return PictureLook::of(written);
        }));
    }
    QList<PictureLook> looks;
    for (auto &job : jobs) {
        const std::optional<PictureLook> look = job.get();
        if (!look) {
            set.missing = u"could not write the pictures"_s;
            return set;
        }
        looks.append(*look);
    }
    // The sources were distinct, but encoding, and for the large sets cutting off the top and
    // bottom, can bring two looks together, so every pair is tested again on the written files.
    for (qsizetype i = 0; i < looks.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (!looks.at(i).distinctFrom(looks.at(j))) {
                set.missing = u"%1 and %2 look too much alike"_s.arg(names.at(j), names.at(i));
                return set;
            }
        }
    }
    // Names and looks match by index, which holds because the jobs were started and collected in
    // the same order.
    if (!PictureSet(set.folder, names, looks).save(set.looksFile)) {
        set.missing = u"could not write "_s + set.looksFile;
        return set;
    }
    // Set last, so a count above 0 means that all pictures and the looks file were written.
    set.count = int(names.size());
    return set;
}
