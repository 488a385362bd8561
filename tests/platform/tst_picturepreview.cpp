#include "platform/decode/picturepage.h"
#include "platform/web/firstdraw.h"
#include "platform/web/picturepreview.h"
#include "platform/web/previewdecoder.h"
#include "platform/web/webenginebrowser.h"
#include "support/enginetestmain.h"
#include "support/picturefiles.h"
#include "support/pngchunks.h"
#include "support/preparedview.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoadMs = 20000;
const QSize ViewSize(801, 603);

// Colours that change smoothly everywhere, none near the page's background,
// so that two good ways of shrinking it agree but for rounding, and which
// side is up shows.
QImage gradient(QSize size, bool transparentMiddle = false)
{
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y,
                             qRgb(60 + 180 * x / size.width(), 60 + 180 * y / size.height(), 150));
    }
    if (transparentMiddle) {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(size.width() / 4, size.height() / 4), size / 2),
                         QColor(255, 255, 0, 90));
    }
    return picture;
}

// The box around what is not the page's background.
QRect pictureBox(const QImage &frame)
{
    const QColor background = QColor::fromRgb(PicturePage::Background);
    QRect box;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

struct Difference
{
    double mean = 0;
    int worst = 0;
    // The share of pixels off by more than a few levels in some channel.
    double offShare = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    double sum = 0;
    double off = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int most = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                       std::abs(p.blue() - q.blue())});
            sum += most;
            d.worst = std::max(d.worst, most);
            off += most > 6 ? 1 : 0;
        }
    }
    const double count = double(a.width()) * a.height();
    d.mean = sum / count;
    d.offShare = off / count;
    return d;
}

// Calls a function with the object it watches whenever that is shown.
class ShowWatch : public QObject
{
    Q_OBJECT

public:
    explicit ShowWatch(std::function<void(QObject *)> onShow) : onShow_(std::move(onShow)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            onShow_(watched);
        return false;
    }

private:
    std::function<void(QObject *)> onShow_;
};

// A widget that counts its paints.
class CountingView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

// The preview drawn while the engine gets a picture ready must be the
// engine's own drawing of it, pixel for pixel in place, or the picture would
// jump or change colour when the engine's view takes over from it.
class tst_PicturePreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void previewIsWhatTheEngineDraws_data();
    void previewIsWhatTheEngineDraws();
    void previewIsTheEnginesPictureOrNone_data();
    void previewIsTheEnginesPictureOrNone();
    void previewShowsUntilTheEngineHasDrawn();
    void viewsUnderThePreviewStillPaint();
    void stepOntoAPageKeepsThePreviewUntilItHasLoaded();
    void stepOntoAViewNotSeenDrawnShowsThePreview_data();
    void stepOntoAViewNotSeenDrawnShowsThePreview();

private:
    QString write(const QString &name, const QImage &picture, const char *format);
    QString write(const QString &name, const QByteArray &bytes);
    // A GIF of two frames, the first of them shown for ten seconds.
    QString animatedGif();
    // The engine's drawing of the picture at path, once settled; none if it
    // never settles.
    QImage engineDrawing(const QString &path);
    static std::optional<PreviewDecoder::Preview> previewOf(const QString &path);
    // Compares the preview drawn with the engine's drawing.
    static void compare(const PreviewDecoder::Preview &decoded, const QImage &engine);

    QTemporaryDir dir_;
    QWidget host_;
    WebEngineBrowser *browser_ = nullptr;
};

void tst_PicturePreview::initTestCase()
{
    QVERIFY(dir_.isValid());
    auto *layout = new QVBoxLayout(&host_);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new WebEngineBrowser(&host_);
    layout->addWidget(browser_->widget());
    browser_->widget()->setFixedSize(ViewSize);
    host_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host_));
}

QString tst_PicturePreview::write(const QString &name, const QImage &picture, const char *format)
{
    const QString path = dir_.filePath(name);
    return picture.save(path, format, 95) ? path : QString();
}

QString tst_PicturePreview::write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

QString tst_PicturePreview::animatedGif()
{
    const QString first = write(u"frame1.png"_s, gradient({700, 500}), "PNG");
    QImage second(700, 500, QImage::Format_RGB32);
    second.fill(Qt::darkGreen);
    const QString path = dir_.filePath(u"animated.gif"_s);
    QProcess convert;
    convert.start(u"convert"_s, {u"-delay"_s, u"1000"_s, first, u"-delay"_s, u"1000"_s,
                                 write(u"frame2.png"_s, second, "PNG"), u"-loop"_s, u"0"_s, path});
    return convert.waitForFinished(20000) && convert.exitCode() == 0 ? path : QString();
}

void tst_PicturePreview::previewIsWhatTheEngineDraws_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("small PNG, its own size") << write(u"small.png"_s, gradient({301, 200}), "PNG");
    QTest::newRow("wide PNG, shrunk") << write(u"wide.png"_s, gradient({3000, 1000}), "PNG");
    QTest::newRow("odd-sized PNG, shrunk") << write(u"odd.png"_s, gradient({2049, 1537}), "PNG");
    QTest::newRow("tall JPEG, shrunk") << write(u"tall.jpg"_s, gradient({1000, 3000}), "JPEG");
    QTest::newRow("large JPEG, shrunk eightfold")
        << write(u"large.jpg"_s, gradient({6400, 4800}), "JPEG");
    QTest::newRow("JPEG turned by its EXIF orientation")
        << write(u"turned.jpg"_s, jpegWithOrientation(gradient({1200, 800}), 6));
    QImage adobe = gradient({1200, 900});
    adobe.setColorSpace(QColorSpace::AdobeRgb);
    QTest::newRow("PNG in Adobe RGB") << write(u"adobe.png"_s, adobe, "PNG");
    QTest::newRow("PNG with a see-through middle")
        << write(u"seethrough.png"_s, gradient({1000, 700}, true), "PNG");
    QTest::newRow("WebP") << write(u"picture.webp"_s, gradient({1200, 900}), "WEBP");
    QTest::newRow("WebP with a see-through middle")
        << write(u"seethrough.webp"_s, gradient({900, 600}, true), "WEBP");
    QTest::newRow("BMP") << write(u"picture.bmp"_s, gradient({1000, 700}), "BMP");
    QTest::newRow("icon") << write(u"picture.ico"_s, gradient({256, 200}), "ICO");
    QTest::newRow("GIF, its first frame") << animatedGif();
}

void tst_PicturePreview::previewIsWhatTheEngineDraws()
{
    QFETCH(QString, path);
    QVERIFY(!path.isEmpty());

    const QImage engine = engineDrawing(path);
    QCOMPARE(engine.size(), ViewSize);
    const std::optional<PreviewDecoder::Preview> decoded = previewOf(path);
    QVERIFY(decoded);
    compare(*decoded, engine);
}

void tst_PicturePreview::previewIsTheEnginesPictureOrNone_data()
{
    QTest::addColumn<QString>("path");

    // An animation whose default image, red, is no frame of it: the engine
    // shows its one frame, blue.
    const auto encodedPng = [](const QColor &colour) {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    };
    const auto imageData = [](const QByteArray &png) {
        const qsizetype at = png.indexOf("IDAT");
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at - 4);
        return png.mid(at + 4, qsizetype(length));
    };
    const QByteArray red = encodedPng(Qt::red);
    const QByteArray frame = PngChunks::bigEndian(0) + PngChunks::bigEndian(300) +
                             PngChunks::bigEndian(200) + PngChunks::bigEndian(0) +
                             PngChunks::bigEndian(0) + QByteArray("\0\1\0\1\0\0", 6);
    const QByteArray animated =
        red.first(red.indexOf("IDAT") - 4) +
        PngChunks::chunk("acTL", PngChunks::bigEndian(1) + PngChunks::bigEndian(0)) +
        PngChunks::chunk("IDAT", imageData(red)) + PngChunks::chunk("fcTL", frame) +
        PngChunks::chunk("fdAT", PngChunks::bigEndian(1) + imageData(encodedPng(Qt::blue))) +
        PngChunks::end();
    QTest::newRow("animated PNG") << write(u"animated.png"_s, animated);

    // Cut short in its coded data, with the end marker in a comment: the
    // engine shows as much as there is, the toolkit's reader fills in.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    gradient({400, 300}).save(&buffer, "JPEG", 95);
    jpeg.insert(2, QByteArray("\xff\xfe\x00\x06\xff\xd9\xff\xd9", 8));
    QTest::newRow("JPEG cut short") << write(u"cut.jpg"_s, jpeg.first(jpeg.size() * 2 / 3));
}

void tst_PicturePreview::previewIsTheEnginesPictureOrNone()
{
    QFETCH(QString, path);
    QVERIFY(!path.isEmpty());
    const QImage engine = engineDrawing(path);
    QCOMPARE(engine.size(), ViewSize);
    if (const std::optional<PreviewDecoder::Preview> decoded = previewOf(path))
        compare(*decoded, engine);
}

QImage tst_PicturePreview::engineDrawing(const QString &path)
{
    QSignalSpy done(browser_, &WebBrowser::DownloadComplete);
    browser_->Navigate(path);
    if (!done.wait(LoadMs) || !QTest::qWaitFor([this] { return !browser_->Busy(); }, LoadMs))
        return {};
    // The engine fades the grey under a picture's transparent parts in over
    // 300 ms: its drawing is compared once it has settled.
    const auto grab = [this] {
        return browser_->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QImage engine = grab();
    QImage before;
    for (int look = 0; look < 50 && engine != before; ++look) {
        before = engine;
        QTest::qWait(100);
        engine = grab();
    }
    return engine == before ? engine : QImage();
}

std::optional<PreviewDecoder::Preview> tst_PicturePreview::previewOf(const QString &path)
{
    // Decoded in the decoder cell, as the browser has it decoded.
    PreviewDecoder decoder;
    QSignalSpy made(&decoder, &PreviewDecoder::decoded);
    QSignalSpy none(&decoder, &PreviewDecoder::undecodable);
    decoder.request(QFile::encodeName(path), ViewSize, 1.0);
    if (!QTest::qWaitFor([&] { return !made.isEmpty() || !none.isEmpty(); }, LoadMs) ||
        made.isEmpty())
        return std::nullopt;
    return made.first().at(1).value<PreviewDecoder::Preview>();
}

void tst_PicturePreview::compare(const PreviewDecoder::Preview &decoded, const QImage &engine)
{
    QWidget stack;
    stack.resize(ViewSize);
    PicturePreview preview(&stack);
    preview.showPicture(decoded.image, decoded.placement, decoded.view);
    const QImage drawn = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), ViewSize);

    QCOMPARE(pictureBox(drawn), pictureBox(engine));
    QCOMPARE(decoded.placement, pictureBox(engine));
    const Difference d = difference(drawn, engine);
    // Two ways of shrinking and converting colours differ by a level or
    // two; a picture out of place, turned or in the wrong colours by tens.
    QVERIFY2(d.mean < 1.0 && d.offShare < 0.005,
             qPrintable(u"mean %1, worst %2, off in %3 %"_s.arg(d.mean).arg(d.worst).arg(
                 d.offShare * 100)));
}

void tst_PicturePreview::previewShowsUntilTheEngineHasDrawn()
{
    // A picture that takes the engine far longer than the preview's decoder,
    // which reads it at an eighth of its size.
    QImage picture = gradient({4000, 3000});
    QPainter(&picture).fillRect(QRect(1500, 1000, 1000, 1000), Qt::white);
    const QString path = write(u"preview.jpg"_s, picture, "JPEG");
    const QString shownBefore = browser_->LocationURL();
    auto *preview = browser_->widget()->findChild<PicturePreview *>();
    QVERIFY(preview);

    // What the window says at the moment the preview comes up.
    QSignalSpy done(browser_, &WebBrowser::DownloadComplete);
    QStringList atShow;
    ShowWatch watch([&](QObject *) {
        const QImage frame = browser_->widget()->grab().toImage();
        atShow << (browser_->Busy() ? u"busy"_s : u"idle"_s) << QString::number(done.count())
               << browser_->LocationURL()
               << frame.pixelColor(frame.width() / 2, frame.height() / 2).name();
    });
    preview->installEventFilter(&watch);
    browser_->Navigate(path);
    QVERIFY(done.wait(LoadMs));
    preview->removeEventFilter(&watch);
    // Shown while the engine was still busy, the caption not yet told, and
    // the picture in it.
    QCOMPARE(atShow, (QStringList{u"busy"_s, u"0"_s, shownBefore, u"#ffffff"_s}));
    // The engine's view took over.
    QVERIFY(!preview->isVisible());
    QCOMPARE(browser_->LocationURL(), QUrl::fromLocalFile(path).toString());
}

void tst_PicturePreview::viewsUnderThePreviewStillPaint()
{
    // The view getting the picture ready is watched through its paints: a
    // preview over it must not keep the toolkit from painting it.
    QWidget stack;
    stack.resize(200, 150);
    auto *view = new CountingView(&stack);
    view->resize(stack.size());
    auto *preview = new PicturePreview(&stack);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    preview->showPicture(picture, QRect(50, 25, 100, 100), stack.size());
    QTRY_VERIFY(preview->isVisible());
    QCoreApplication::processEvents();
    const int before = view->paints;
    view->update();
    QTRY_VERIFY(view->paints > before);
}

void tst_PicturePreview::stepOntoAPageKeepsThePreviewUntilItHasLoaded()
{
    const QString picture = write(u"before-page.jpg"_s, gradient({4000, 3000}), "JPEG");
    const QString page = write(u"page.html"_s, QByteArray("<title>page</title><p>text</p>"));
    auto *preview = browser_->widget()->findChild<PicturePreview *>();
    QVERIFY(preview);

    browser_->Navigate(picture);
    QTRY_VERIFY_WITH_TIMEOUT(preview->isVisible(), LoadMs);
    QSignalSpy done(browser_, &WebBrowser::DownloadComplete);
    browser_->Navigate(page);
    // Under the preview, the view on show holds a picture of an earlier
    // step: put away now, that one would be on screen until the page is.
    QVERIFY(preview->isVisible());
    QVERIFY(!browser_->Shown());
    QVERIFY(done.wait(LoadMs));
    QVERIFY(!preview->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);
    QCOMPARE(browser_->LocationName(), u"page"_s);
    QVERIFY(!preview->isVisible());
}

void tst_PicturePreview::stepOntoAViewNotSeenDrawnShowsThePreview_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("previewed");

    // Of one colour and of the view's proportions, a picture fills the view
    // and is seen drawn only once the watch's bound is over; a step onto it
    // before then comes before the view is known to have drawn it.
    QImage white(ViewSize * 2, QImage::Format_RGB32);
    white.fill(Qt::white);
    QTest::newRow("not seen drawn yet")
        << write(u"white.png"_s, white, "PNG") << FirstDraw::BoundMs / 5 << true;
    // Seen drawn, by the bound at the latest: the step needs no preview.
    QTest::newRow("seen drawn") << write(u"drawn.png"_s, gradient({1000, 400}), "PNG")
                                << FirstDraw::BoundMs * 2 << false;
}

void tst_PicturePreview::stepOntoAViewNotSeenDrawnShowsThePreview()
{
    QFETCH(QString, path);
    QFETCH(int, waitMs);
    QFETCH(bool, previewed);
    QVERIFY(!path.isEmpty());
    auto *preview = browser_->widget()->findChild<PicturePreview *>();
    QVERIFY(preview);
    const QString url = QUrl::fromLocalFile(path).toString();

    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);
    browser_->Prepare(path);
    QTRY_VERIFY_WITH_TIMEOUT(preparedView(*browser_, url), LoadMs);
    QTest::qWait(waitMs);

    QStringList centres;
    ShowWatch watch([&centres](QObject *shown) {
        const QImage frame = static_cast<QWidget *>(shown)->parentWidget()->grab().toImage();
        centres << frame.pixelColor(frame.width() / 2, frame.height() / 2).name();
    });
    preview->installEventFilter(&watch);
    QSignalSpy done(browser_, &WebBrowser::DownloadComplete);
    browser_->Navigate(path);
    QVERIFY(done.wait(LoadMs));
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);
    QCOMPARE(browser_->LocationURL(), url);
    // Once the view has drawn the picture, the preview goes.
    QTRY_VERIFY_WITH_TIMEOUT(!preview->isVisible(), FirstDraw::DecodingBoundMs * 2);
    preview->removeEventFilter(&watch);
    QCOMPARE(centres, previewed ? QStringList{u"#ffffff"_s} : QStringList());
}

LUMORA_ENGINE_TEST_MAIN(tst_PicturePreview)

#include "tst_picturepreview.moc"
