#include "platform/decode/nativeformats.h"
#include "support/dngfiles.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Kind = NativeFormats::Kind;

namespace {

constexpr qint64 Unbounded = qint64(1) << 30;

// libjxl's own test files, as Debian ships them in libjxl-testdata.
const QString JxlTestData = u"/usr/share/libjxl-testdata/jxl/"_s;

// A real camera's raw file, with no preview (tests/data/README.md).
const QString RawSample = u"" LUMORA_RAW_SAMPLE ""_s;

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a shell command in dir; what it printed, if it failed.
QString run(const QString &dir, const QString &command)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"sh"_s, {u"-c"_s, command});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return u"timed out: "_s + command;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return command + u": "_s + QString::fromLocal8Bit(process.readAll());
    return {};
}

// Whatever a call writes to the terminal's error stream.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        std::FILE *file = std::tmpfile();
        capture_ = dup(fileno(file));
        std::fclose(file);
        dup2(capture_, STDERR_FILENO);
    }
    ~StderrCapture()
    {
        restore();
        close(capture_);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QByteArray taken()
    {
        restore();
        QByteArray written;
        lseek(capture_, 0, SEEK_SET);
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(capture_, buffer, sizeof buffer)) > 0)
            written.append(buffer, count);
        return written;
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    int saved_ = -1;
    int capture_ = -1;
};

// The places compared between two renderings of a picture: its centre and
// the centres of its quarters, so that a picture turned or mirrored the
// wrong way shows.
QList<QPointF> comparedPlaces()
{
    return {{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
}

// Where the two differ by more than tolerance in a channel, transparency
// included, with colours unpremultiplied; empty where they agree.
QString difference(const QImage &decoded, const QImage &reference, int tolerance)
{
    if (decoded.size() != reference.size())
        return u"size %1x%2, expected %3x%4"_s.arg(decoded.width())
            .arg(decoded.height())
            .arg(reference.width())
            .arg(reference.height());
    const QImage ours = decoded.convertToFormat(QImage::Format_ARGB32);
    const QImage theirs = reference.convertToFormat(QImage::Format_ARGB32);
    for (const QPointF &place : comparedPlaces()) {
        const QPoint at(int(place.x() * ours.width()), int(place.y() * ours.height()));
        const QRgb a = ours.pixel(at);
        const QRgb b = theirs.pixel(at);
        const int worst =
            std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                      std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        if (worst > tolerance)
            return u"at %1,%2: #%3, expected #%4"_s.arg(at.x())
                .arg(at.y())
                .arg(a, 8, 16, QChar(u'0'))
                .arg(b, 8, 16, QChar(u'0'));
    }
    return {};
}

} // namespace

// The decoders of the formats the engine cannot show: each picture as
// ImageMagick renders the same file (or, for JPEG XL, which Debian's
// ImageMagick does not read, as libjxl's test data says it looks; for a
// camera's raw file, as LibRaw's own dcraw_emu develops it), turned,
// in sRGB, first page or frame; and no picture, and nothing printed, for a
// file that is damaged, cut short or too large.
class tst_NativeFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void kindIsTheName_data();
    void kindIsTheName();
    void kindIsTheContent_data();
    void kindIsTheContent();
    void pictureIsAsReferenceRendersIt_data();
    void pictureIsAsReferenceRendersIt();
    void opaquePictureIsDrawnOpaque();
    void previewIsDecodedAtTheSizeItIsDrawn_data();
    void previewIsDecodedAtTheSizeItIsDrawn();
    void damagedFileGivesNothingQuietly_data();
    void damagedFileGivesNothingQuietly();
    void fuzzFindsDoNoHarm();
    void pictureOverTheBoundGivesNothing_data();
    void pictureOverTheBoundGivesNothing();

private:
    QString path(const QString &name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

void tst_NativeFormats::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Four coloured quarters and a patch over the centre, in sRGB; the same
    // turned into Adobe RGB with its profile, with transparency, and in 16
    // bits. As 8-bit RGB rather than a palette, which heif-enc misreads.
    QFile sRgb(path(u"srgb.icc"_s));
    QVERIFY(sRgb.open(QIODevice::WriteOnly));
    sRgb.write(QColorSpace(QColorSpace::SRgb).iccProfile());
    sRgb.close();
    QFile adobe(path(u"adobe.icc"_s));
    QVERIFY(adobe.open(QIODevice::WriteOnly));
    adobe.write(QColorSpace(QColorSpace::AdobeRgb).iccProfile());
    adobe.close();
    const QString made = run(
        dir_.path(),
        u"convert -size 80x60 xc:red xc:lime +append '(' -size 80x60 xc:blue xc:yellow +append ')'"
        " -append -fill '#806020' -draw 'rectangle 60,45 99,74' PNG24:source.png &&"
        " convert source.png -profile srgb.icc -profile adobe.icc PNG24:adobe.png &&"
        " convert source.png -alpha set -channel A -fx 'i/w*0.8+0.1' +channel PNG32:alpha.png &&"
        " convert source.png -depth 16 PNG48:deep.png &&"
        " convert source.png opaque.tif && convert source.png -endian MSB motorola.tif &&"
        " heif-enc -q 90 source.png -o opaque.heic && heif-enc -q 90 source.png -o opaque.avif"_s);
    QVERIFY2(made.isEmpty(), qPrintable(made));

    // DNGs of a part of the real camera's picture, developed as dcraw_emu
    // does, held turned a quarter clockwise: one whose preview is nearly as
    // large as the picture, which is shown, and one whose preview is too
    // small, so that the picture is developed; their sizes tell which.
    const QString developed =
        run(dir_.path(), u"cp '%1' sample.raw && dcraw_emu -w sample.raw"_s.arg(RawSample));
    QVERIFY2(developed.isEmpty(), qPrintable(developed));
    // Read with no colour space, so that the preview's JPEG has no profile.
    const QImage sample(path(u"sample.raw.ppm"_s));
    QVERIFY(!sample.isNull());
    const QImage scene = sample.copy(300, 200, 480, 360)
                             .scaled(120, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto save = [this](const QString &name, const QByteArray &bytes) {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(save(
        u"large-preview.dng"_s,
        DngFiles::dng(scene, scene.scaled(112, 84, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                      6)));
    QVERIFY(save(
        u"small-preview.dng"_s,
        DngFiles::dng(scene, scene.scaled(100, 84, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                      6)));
    QVERIFY(save(u"no-preview.dng"_s, DngFiles::dng(scene, QImage(), 1)));
    QVERIFY(save(u"mosaic.dng"_s, DngFiles::dng(scene, QImage(), 8, DngFiles::Sensor::Mosaic)));
    // The signatures of the raw formats that are not TIFF inside.
    QVERIFY(save(u"head.crw"_s, QByteArray("II\x1a\0\0\0HEAPCCDR", 14)));
    QVERIFY(save(u"head.raf"_s, "FUJIFILMCCD-RAW 0201FF383501"_ba));
    QVERIFY(save(u"head.cr3"_s, QByteArray("\0\0\0\x18"
                                           "ftypcrx \0\0\0\1",
                                           16)));
    QVERIFY(save(u"head.orf"_s, QByteArray("IIRO\x08\0\0\0", 8)));
    QVERIFY(save(u"head.rw2"_s, QByteArray("IIU\0\x08\0\0\0", 8)));
}

void tst_NativeFormats::kindIsTheName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("tif") << "/a/scan.tif"_ba << Kind::Tiff;
    QTest::newRow("TIFF") << "/a/SCAN.TIFF"_ba << Kind::Tiff;
    QTest::newRow("heic") << "/a/IMG_0001.HEIC"_ba << Kind::Heif;
    QTest::newRow("heif") << "/a/b.heif"_ba << Kind::Heif;
    QTest::newRow("jxl") << "/a/b.jxl"_ba << Kind::JpegXl;
    QTest::newRow("nef") << "/a/DSC_0001.nef"_ba << Kind::Raw;
    QTest::newRow("DNG") << "/a/IMG_0001.DNG"_ba << Kind::Raw;
    QTest::newRow("Cr3") << "/a/b.Cr3"_ba << Kind::Raw;
    QTest::newRow("3fr") << "/a/b.3fr"_ba << Kind::Raw;
    QTest::newRow("raw") << "/a/b.raw"_ba << Kind::Raw;
    QTest::newRow("avif, the engine's") << "/a/b.avif"_ba << Kind::None;
    QTest::newRow("jpeg") << "/a/b.jpg"_ba << Kind::None;
    QTest::newRow("ending alone in a folder") << "/a.tif/b"_ba << Kind::None;
    QTest::newRow("no ending") << "/a/tif"_ba << Kind::None;
}

void tst_NativeFormats::kindIsTheName()
{
    QFETCH(QByteArray, name);
    QFETCH(Kind, kind);
    QCOMPARE(NativeFormats::kindOfName(name), kind);
}

void tst_NativeFormats::kindIsTheContent_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("tiff") << u"opaque.tif"_s << Kind::Tiff;
    QTest::newRow("big-endian tiff") << u"motorola.tif"_s << Kind::Tiff;
    QTest::newRow("heic") << u"opaque.heic"_s << Kind::Heif;
    QTest::newRow("avif, the engine's") << u"opaque.avif"_s << Kind::None;
    QTest::newRow("jxl code stream") << JxlTestData + u"splines.jxl"_s << Kind::JpegXl;
    QTest::newRow("jxl container")
        << JxlTestData + u"jpeg_reconstruction/1x1_exif_xmp.jxl"_s << Kind::JpegXl;
    QTest::newRow("png") << u"source.png"_s << Kind::None;
    QTest::newRow("crw") << u"head.crw"_s << Kind::Raw;
    QTest::newRow("raf") << u"head.raf"_s << Kind::Raw;
    QTest::newRow("cr3") << u"head.cr3"_s << Kind::Raw;
    QTest::newRow("orf") << u"head.orf"_s << Kind::Raw;
    QTest::newRow("rw2") << u"head.rw2"_s << Kind::Raw;
    // TIFF inside; which of the two it is, only its decode can tell.
    QTest::newRow("dng") << u"large-preview.dng"_s << Kind::Tiff;
    // None at all: LibRaw knows the camera by the file's size.
    QTest::newRow("raw without a signature") << RawSample << Kind::None;
}

void tst_NativeFormats::kindIsTheContent()
{
    QFETCH(QString, file);
    QFETCH(Kind, kind);
    const QString source = QDir::isAbsolutePath(file) ? file : path(file);
    const QByteArray bytes = contentOf(source);
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(
        NativeFormats::kindOfContent(bytes.first(std::min(bytes.size(), NativeFormats::HeadBytes))),
        kind);
}

void tst_NativeFormats::pictureIsAsReferenceRendersIt_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("file");
    // ImageMagick's rendering of a picture as a PNG, to compare with.
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("tolerance");

    const auto tiff = [](const char *row, const QString &options, const QString &reference = {}) {
        const QString file = QString::fromLatin1(row).replace(u' ', u'-') + u".tif"_s;
        QTest::newRow(row) << u"convert source.png %1 %2"_s.arg(options, file) << file
                           << (reference.isEmpty() ? u"convert %1 reference.png"_s.arg(file)
                                                   : reference.arg(file))
                           << 2;
    };
    tiff("tiff stripped", u"-define tiff:rows-per-strip=7 -compress lzw"_s);
    tiff("tiff tiled", u"-define tiff:tile-geometry=32x32 -compress zip"_s);
    tiff("tiff 16-bit", u"-depth 16"_s);
    tiff("tiff grey", u"-colorspace Gray"_s);
    tiff("tiff palette", u"-type Palette"_s);
    tiff("tiff cmyk", u"-colorspace CMYK"_s);
    tiff("tiff cmyk with profile",
         u"-profile srgb.icc -profile /usr/share/color/icc/ghostscript/default_cmyk.icc"_s,
         u"convert %1 -profile srgb.icc reference.png"_s);
    tiff("tiff adobe rgb", u"-profile srgb.icc -profile adobe.icc"_s,
         u"convert %1 -profile srgb.icc reference.png"_s);
    const char *const orientations[] = {"TopRight", "BottomRight", "BottomLeft", "LeftTop",
                                        "RightTop", "RightBottom", "LeftBottom"};
    for (const char *orientation : orientations) {
        const QByteArray row = "tiff oriented " + QByteArray(orientation);
        tiff(row.constData(), u"-orient "_s + QString::fromLatin1(orientation),
             u"convert %1 -auto-orient reference.png"_s);
    }
    QTest::newRow("tiff transparent")
        << u"convert alpha.png transparent.tif"_s << u"transparent.tif"_s
        << u"convert transparent.tif reference.png"_s << 2;
    QTest::newRow("tiff first of two pages")
        << u"convert source.png '(' source.png -negate ')' pages.tif"_s << u"pages.tif"_s
        << u"convert 'pages.tif[0]' reference.png"_s << 2;
    QTest::newRow("tiff jpeg-coded") << u"convert source.png -compress jpeg -quality 95 coded.tif"_s
                                     << u"coded.tif"_s << u"convert coded.tif reference.png"_s << 6;

    // HEIC is lossy: a few levels apart at the compared places.
    QTest::newRow("heic by heif-enc")
        << u"heif-enc -q 95 source.png -o encoded.heic"_s << u"encoded.heic"_s
        << u"convert encoded.heic -colorspace sRGB reference.png"_s << 8;
    QTest::newRow("heic by ImageMagick")
        << u"convert source.png -quality 95 magick.heic"_s << u"magick.heic"_s
        << u"convert magick.heic -colorspace sRGB reference.png"_s << 8;
    QTest::newRow("heic 10-bit") << u"heif-enc -b 10 -q 95 deep.png -o deep.heic"_s
                                 << u"deep.heic"_s
                                 << u"convert deep.heic -colorspace sRGB reference.png"_s << 8;
    // ImageMagick reads neither a HEIC's transparency nor its profile: the
    // picture it was made from is the reference.
    QTest::newRow("heic transparent")
        << u"heif-enc -q 95 alpha.png -o alpha.heic"_s << u"alpha.heic"_s
        << u"convert alpha.png reference.png"_s << 8;
    QTest::newRow("heic adobe rgb")
        << u"heif-enc -q 95 adobe.png -o adobe.heic"_s << u"adobe.heic"_s
        << u"convert adobe.png -profile srgb.icc reference.png"_s << 8;

    QTest::newRow("jxl with a spline")
        << QString() << JxlTestData + u"spline_on_first_frame.jxl"_s
        << u"convert %1spline_on_first_frame.png reference.png"_s.arg(JxlTestData) << 2;
    QTest::newRow("jxl first of four frames")
        << QString() << JxlTestData + u"blending/cropped_traffic_light.jxl"_s
        << u"convert %1blending/cropped_traffic_light_frame-0.png reference.png"_s.arg(JxlTestData)
        << 2;
    QTest::newRow("jxl from a jpeg")
        << QString() << JxlTestData + u"jpeg_reconstruction/1x1_exif_xmp.jxl"_s
        << u"convert %1jpeg_reconstruction/1x1_exif_xmp.jpg reference.png"_s.arg(JxlTestData) << 2;

    // A camera's raw file developed with the camera's white balance into
    // 8-bit sRGB, as LibRaw's own dcraw_emu -w develops it (ImageMagick
    // reads no raw file by itself). The PNG kimageformats' plug-in made of
    // the same file agrees within a level at these places.
    QTest::newRow("raw developed")
        << QString() << RawSample
        << u"dcraw_emu -w sample.raw && convert sample.raw.ppm reference.png"_s << 1;
    // The preview, turned as the camera was held, rather than the picture.
    QTest::newRow("dng with a large preview")
        << QString() << u"large-preview.dng"_s
        << u"simple_dcraw -e large-preview.dng &&"
           " convert large-preview.dng.thumb.jpg -rotate 90 reference.png"_s
        << 2;
    QTest::newRow("dng with a small preview")
        << QString() << u"small-preview.dng"_s
        << u"dcraw_emu -w small-preview.dng && convert small-preview.dng.ppm reference.png"_s << 1;
    QTest::newRow("dng without a preview")
        << QString() << u"no-preview.dng"_s
        << u"dcraw_emu -w no-preview.dng && convert no-preview.dng.ppm reference.png"_s << 1;
    // A sensor's mosaic, its colours interpolated, held turned a quarter
    // anticlockwise.
    QTest::newRow("dng of a mosaic")
        << QString() << u"mosaic.dng"_s
        << u"dcraw_emu -w mosaic.dng && convert mosaic.dng.ppm reference.png"_s << 1;
}

void tst_NativeFormats::pictureIsAsReferenceRendersIt()
{
    QFETCH(QString, make);
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(int, tolerance);

    if (!make.isEmpty()) {
        const QString made = run(dir_.path(), make);
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }
    const QString rendered = run(dir_.path(), reference);
    QVERIFY2(rendered.isEmpty(), qPrintable(rendered));
    const QImage expected(path(u"reference.png"_s));
    QVERIFY(!expected.isNull());

    const QString source = QDir::isAbsolutePath(file) ? file : path(file);
    const QByteArray bytes = contentOf(source);
    QVERIFY(!bytes.isEmpty());
    const std::optional<NativePicture> picture =
        NativeFormats::decode(bytes, Unbounded, NativeFormats::kindOfName(source.toUtf8()));
    QVERIFY(picture);
    QCOMPARE(picture->size, expected.size());
    QCOMPARE(picture->image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    const QString differs = difference(picture->image, expected, tolerance);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void tst_NativeFormats::opaquePictureIsDrawnOpaque()
{
    // The toolkit draws an opaque format on its quick road; a picture with
    // no transparency must not come out in the format that has it.
    for (const QString &name : {u"opaque.tif"_s, u"opaque.heic"_s}) {
        const std::optional<NativePicture> picture = NativeFormats::decode(
            contentOf(path(name)), Unbounded, NativeFormats::kindOfName(name.toUtf8()));
        QVERIFY(picture);
        QCOMPARE(picture->image.format(), QImage::Format_RGB32);
    }
    const std::optional<NativePicture> transparent =
        NativeFormats::decode(contentOf(path(u"transparent.tif"_s)), Unbounded, Kind::Tiff);
    QVERIFY(transparent);
    QCOMPARE(transparent->image.format(), QImage::Format_ARGB32_Premultiplied);
}

void tst_NativeFormats::previewIsDecodedAtTheSizeItIsDrawn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("fitIn");
    QTest::addColumn<QSize>("decoded");
    // What the picture decoded at that size looks like, rendered by another
    // tool as a PNG; none for the whole picture shrunk.
    QTest::addColumn<QString>("reference");
    // A RAW file's JPEG preview is decoded straight to the size it is drawn
    // at, as a JPEG is; its size stays the picture's.
    QTest::newRow("preview larger")
        << u"large-preview.dng"_s << QSize(42, 80) << QSize(42, 56) << QString();
    QTest::newRow("preview smaller")
        << u"large-preview.dng"_s << QSize(200, 200) << QSize(84, 112) << QString();
    // A sensor's mosaic drawn at half its size or less is developed at half
    // its size, as dcraw_emu -h develops it; at more, whole, and shrunk
    // after.
    const QString half = u"dcraw_emu -w -h mosaic.dng && convert mosaic.dng.ppm reference.png"_s;
    QTest::newRow("mosaic at half") << u"mosaic.dng"_s << QSize(45, 60) << QSize(45, 60) << half;
    QTest::newRow("mosaic at less") << u"mosaic.dng"_s << QSize(30, 30) << QSize(45, 60) << half;
    QTest::newRow("mosaic at more")
        << u"mosaic.dng"_s << QSize(46, 61) << QSize(90, 120) << QString();
    // Linear RGB has no mosaic to halve.
    QTest::newRow("linear rgb") << u"small-preview.dng"_s << QSize(45, 60) << QSize(90, 120)
                                << QString();
}

void tst_NativeFormats::previewIsDecodedAtTheSizeItIsDrawn()
{
    QFETCH(QString, file);
    QFETCH(QSize, fitIn);
    QFETCH(QSize, decoded);
    QFETCH(QString, reference);
    const std::optional<NativePicture> whole =
        NativeFormats::decode(contentOf(path(file)), Unbounded, Kind::Raw);
    const std::optional<NativePicture> fitted =
        NativeFormats::decode(contentOf(path(file)), Unbounded, Kind::Raw, fitIn);
    QVERIFY(whole && fitted);
    QCOMPARE(fitted->size, whole->size);
    QCOMPARE(fitted->image.size(), decoded);
    if (!reference.isEmpty()) {
        const QString rendered = run(dir_.path(), reference);
        QVERIFY2(rendered.isEmpty(), qPrintable(rendered));
        const QString differs = difference(fitted->image, QImage(path(u"reference.png"_s)), 1);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        return;
    }
    const QImage shrunk =
        whole->image.scaled(decoded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A decode to a fraction of the size and a smooth shrink of the whole
    // differ by a few levels.
    const QString differs = difference(fitted->image, shrunk, 6);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void tst_NativeFormats::damagedFileGivesNothingQuietly_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("file");
    // Where it is cut off, as a part of its length (1 for a whole file),
    // never before its first 16 bytes.
    QTest::addColumn<double>("kept");
    // Where noise overwrites 64 bytes, as a part of its length; none at 0.
    QTest::addColumn<double>("noiseAt");

    const QString tiff = u"convert source.png -compress zip damaged.tif"_s;
    const QString heic = u"heif-enc -q 90 source.png -o damaged.heic"_s;
    QTest::newRow("tiff cut in half") << tiff << u"damaged.tif"_s << 0.5 << 0.0;
    QTest::newRow("tiff header alone") << tiff << u"damaged.tif"_s << 0.0 << 0.0;
    // Noise in the page's directory, at the file's end; noise in its coded
    // rows can inflate to rows of noise before the checksum is reached.
    QTest::newRow("tiff directory noise") << tiff << u"damaged.tif"_s << 1.0 << 0.7;
    // LZW has no checksum, but noise soon makes codes it has no entry for.
    QTest::newRow("tiff strip noise") << u"convert source.png -define tiff:rows-per-strip=7"
                                         " -compress lzw damaged.tif"_s
                                      << u"damaged.tif"_s << 1.0 << 0.3;
    QTest::newRow("heic cut in half") << heic << u"damaged.heic"_s << 0.5 << 0.0;
    QTest::newRow("heic head alone") << heic << u"damaged.heic"_s << 0.05 << 0.0;
    // Noise in the boxes that say where the picture lies; noise in the
    // coded picture itself decodes, as in a JPEG, to a picture of noise.
    QTest::newRow("heic boxes noise") << heic << u"damaged.heic"_s << 1.0 << 0.02;
    const QString jxl = JxlTestData + u"blending/cropped_traffic_light.jxl"_s;
    QTest::newRow("jxl cut in half") << QString() << jxl << 0.5 << 0.0;
    QTest::newRow("jxl coded data noise") << QString() << jxl << 1.0 << 0.5;
    QTest::newRow("raw cut in half") << QString() << RawSample << 0.5 << 0.0;
    // Named as a camera's, it goes to LibRaw, which knows no camera in it.
    QTest::newRow("tiff named as a camera's file")
        << u"convert source.png TIFF:plain.nef"_s << u"plain.nef"_s << 1.0 << 0.0;
    // The sensor's data cut short, the preview gone with them.
    QTest::newRow("dng cut in its data") << QString() << u"no-preview.dng"_s << 0.5 << 0.0;
    QTest::newRow("dng cut in its preview") << QString() << u"large-preview.dng"_s << 0.5 << 0.0;
}

void tst_NativeFormats::damagedFileGivesNothingQuietly()
{
    QFETCH(QString, make);
    QFETCH(QString, file);
    QFETCH(double, kept);
    QFETCH(double, noiseAt);

    if (!make.isEmpty()) {
        const QString made = run(dir_.path(), make);
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }
    const QString source = QDir::isAbsolutePath(file) ? file : path(file);
    QByteArray bytes = contentOf(source);
    QVERIFY(bytes.size() > 100);
    bytes.truncate(std::max(qsizetype(double(bytes.size()) * kept), qsizetype(16)));
    if (noiseAt > 0) {
        quint32 state = 12345;
        const auto at = qsizetype(double(bytes.size()) * noiseAt);
        for (qsizetype i = at; i < at + 64 && i < bytes.size(); ++i) {
            state = state * 1103515245 + 12345;
            bytes[i] = char(state >> 24);
        }
    }

    const Kind kind = NativeFormats::kindOfName(source.toUtf8());
    StderrCapture capture;
    const std::optional<NativePicture> picture = NativeFormats::decode(bytes, Unbounded, kind);
    const QByteArray printed = capture.taken();
    QVERIFY2(!picture, "a damaged file gave a picture");
    // libjxl reports what it finds wrong on the error stream itself, with
    // no way to ask it not to; the decoder process it runs in has none.
    if (kind != Kind::JpegXl)
        QVERIFY2(printed.isEmpty(), printed.constData());
}

void tst_NativeFormats::fuzzFindsDoNoHarm()
{
    // libjxl's fuzzers' finds, kept in its test data: some are pictures
    // after all, the rest give none; none may bring the decode down or give
    // a picture of another size than it says.
    const QDir fuzzed(u"/usr/share/libjxl-testdata/oss-fuzz"_s);
    const QStringList finds = fuzzed.entryList(QDir::Files);
    QVERIFY(!finds.isEmpty());
    for (const QString &find : finds) {
        const std::optional<NativePicture> picture =
            NativeFormats::decode(contentOf(fuzzed.filePath(find)), Unbounded, Kind::JpegXl);
        if (picture)
            QCOMPARE(picture->image.size(), picture->size);
    }
}

void tst_NativeFormats::pictureOverTheBoundGivesNothing_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("file");
    QTest::newRow("tiff") << u"convert source.png bound.tif"_s << u"bound.tif"_s;
    QTest::newRow("heic") << u"heif-enc -q 90 source.png -o bound.heic"_s << u"bound.heic"_s;
    QTest::newRow("jxl") << QString() << JxlTestData + u"splines.jxl"_s;
    QTest::newRow("raw developed") << QString() << RawSample;
    QTest::newRow("raw preview") << QString() << u"large-preview.dng"_s;
}

void tst_NativeFormats::pictureOverTheBoundGivesNothing()
{
    QFETCH(QString, make);
    QFETCH(QString, file);
    if (!make.isEmpty()) {
        const QString made = run(dir_.path(), make);
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }
    const QString source = QDir::isAbsolutePath(file) ? file : path(file);
    const QByteArray bytes = contentOf(source);
    const Kind named = NativeFormats::kindOfName(source.toUtf8());
    const std::optional<NativePicture> whole = NativeFormats::decode(bytes, Unbounded, named);
    QVERIFY(whole);
    const qint64 needed = qint64(whole->size.width()) * whole->size.height() * 4;
    QVERIFY(NativeFormats::decode(bytes, needed, named));
    QVERIFY(!NativeFormats::decode(bytes, needed - 1, named));
}

QTEST_GUILESS_MAIN(tst_NativeFormats)
#include "tst_nativeformats.moc"
