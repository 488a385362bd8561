#include "platform/web/previewdecoder.h"
#include "support/picturefiles.h"

#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Red above, blue below: which way up a picture came out shows in it.
QImage twoBands(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(QRect(0, 0, size.width(), size.height() / 2), Qt::red);
    return picture;
}

bool near(const QColor &a, const QColor &b)
{
    constexpr int Tolerance = 24;
    return std::abs(a.red() - b.red()) <= Tolerance &&
           std::abs(a.green() - b.green()) <= Tolerance &&
           std::abs(a.blue() - b.blue()) <= Tolerance;
}

const auto never = [] { return false; };

} // namespace

// The preview of a picture file: what the engine's page will show of it, in
// the same place, decoded away from the user-interface thread; only the
// newest request is answered.
class tst_PreviewDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void previewIsLaidOutAsThePage_data();
    void previewIsLaidOutAsThePage();
    void taggedColoursAreShownInSrgb();
    void nothingForWhatDoesNotDecode_data();
    void nothingForWhatDoesNotDecode();
    void stoppedDecodeGivesNothing();
    void onlyTheNewestRequestIsAnswered();
    void cancelledRequestIsNotAnswered();
    void requestWithoutPreviewIsAnsweredSo();
    void previewMadeBeforeServesUntilItsFileChanges();
    void pictureReadAheadIsAnsweredWhenAskedFor();

private:
    QByteArray write(const QString &name, const QByteArray &bytes);
    QByteArray write(const QString &name, const QImage &picture, const char *format);

    QTemporaryDir dir_;
};

QByteArray tst_PreviewDecoder::write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QFile::encodeName(file.fileName());
}

QByteArray tst_PreviewDecoder::write(const QString &name, const QImage &picture, const char *format)
{
    const QString path = dir_.filePath(name);
    return picture.save(path, format) ? QFile::encodeName(path) : QByteArray();
}

void tst_PreviewDecoder::previewIsLaidOutAsThePage_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QRect>("placement");
    // The colours a quarter of the way in from the top left and from the
    // bottom right of the preview.
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottomRight");

    QTest::newRow("small PNG, its own size")
        << write(u"small.png"_s, twoBands({300, 200}), "PNG") << QRect(251, 202, 300, 200)
        << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("large PNG, shrunk to fit")
        << write(u"large.png"_s, twoBands({3000, 1000}), "PNG") << QRect(1, 168, 800, 267)
        << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("large JPEG, decoded small")
        << write(u"large.jpg"_s, twoBands({1000, 3000}), "JPEG") << QRect(300, 0, 201, 603)
        << QColor(Qt::red) << QColor(Qt::blue);
    // Turned a quarter clockwise: the red top comes to the right, and the
    // picture is laid out by its turned size, 800 x 1200.
    QTest::newRow("JPEG turned by its EXIF orientation")
        << write(u"turned.jpg"_s, jpegWithOrientation(twoBands({1200, 800}), 6))
        << QRect(200, 0, 402, 603) << QColor(Qt::blue) << QColor(Qt::red);
    QTest::newRow("JPEG turned upside down")
        << write(u"upside.jpg"_s, jpegWithOrientation(twoBands({400, 300}), 3))
        << QRect(201, 152, 400, 300) << QColor(Qt::blue) << QColor(Qt::red);
}

void tst_PreviewDecoder::previewIsLaidOutAsThePage()
{
    QFETCH(QByteArray, path);
    QFETCH(QRect, placement);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomRight);
    QVERIFY(!path.isEmpty());

    const std::optional<PreviewDecoder::Preview> preview =
        PreviewDecoder::decode(path, QSize(801, 603), 1.0, never);
    QVERIFY(preview);
    QCOMPARE(preview->placement, placement);
    QCOMPARE(preview->view, QSize(801, 603));
    const QImage &image = preview->image;
    QCOMPARE(image.size(), placement.size());
    const QColor first = image.pixelColor(image.width() / 4, image.height() / 4);
    const QColor last = image.pixelColor(image.width() * 3 / 4, image.height() * 3 / 4);
    QVERIFY2(near(first, topLeft), qPrintable(first.name()));
    QVERIFY2(near(last, bottomRight), qPrintable(last.name()));
}

void tst_PreviewDecoder::taggedColoursAreShownInSrgb()
{
    // The same pixel values mean a deeper red in Adobe RGB than in sRGB.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QByteArray untagged = write(u"srgb.png"_s, picture, "PNG");
    picture.setColorSpace(QColorSpace::AdobeRgb);
    const QByteArray tagged = write(u"adobe.png"_s, picture, "PNG");

    const auto centre = [](const QByteArray &path) {
        const std::optional<PreviewDecoder::Preview> preview =
            PreviewDecoder::decode(path, QSize(801, 603), 1.0, never);
        return preview ? preview->image.pixelColor(32, 32) : QColor();
    };
    QCOMPARE(centre(untagged), QColor(200, 40, 40));
    QImage expected(1, 1, QImage::Format_RGB32);
    expected.setColorSpace(QColorSpace::AdobeRgb);
    expected.fill(QColor(200, 40, 40));
    expected.convertToColorSpace(QColorSpace::SRgb);
    QCOMPARE(centre(tagged), expected.pixelColor(0, 0));
    QVERIFY(centre(tagged).red() > 210);
}

void tst_PreviewDecoder::nothingForWhatDoesNotDecode_data()
{
    QTest::addColumn<QByteArray>("path");

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        twoBands({64, 48}).save(&buffer, "PNG");
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        twoBands({640, 480}).save(&buffer, "JPEG");
    }
    QTest::newRow("PNG cut after its header") << write(u"cut.png"_s, png.left(40));
    QTest::newRow("PNG cut in its picture data")
        << write(u"cutdata.png"_s, png.left(png.size() - 20));
    QTest::newRow("JPEG cut in its picture data")
        << write(u"cut.jpg"_s, jpeg.left(jpeg.size() / 2));
    // Left to the engine.
    QTest::newRow("GIF") << write(u"picture.gif"_s, twoBands({64, 48}), "GIF");
    QTest::newRow("text named as a picture") << write(u"text.png"_s, "not a picture\n");
    QTest::newRow("empty file") << write(u"empty.png"_s, QByteArray());
    QTest::newRow("missing file") << QFile::encodeName(dir_.filePath(u"missing.png"_s));
    QTest::newRow("folder") << QFile::encodeName(dir_.path());
    // Never waited on: nothing writes into it.
    const QByteArray fifo = QFile::encodeName(dir_.filePath(u"fifo.png"_s));
    QVERIFY(mkfifo(fifo.constData(), 0600) == 0);
    QTest::newRow("FIFO") << fifo;
}

void tst_PreviewDecoder::nothingForWhatDoesNotDecode()
{
    QFETCH(QByteArray, path);
    // The image decoders write straight to the terminal: catch what they write.
    QTemporaryFile terminal;
    QVERIFY(terminal.open());
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(terminal.handle(), STDERR_FILENO);
    const bool decoded = PreviewDecoder::decode(path, QSize(801, 603), 1.0, never).has_value();
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QVERIFY(!decoded);
    QFile written(terminal.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray());
}

void tst_PreviewDecoder::stoppedDecodeGivesNothing()
{
    const QByteArray path = write(u"stopped.png"_s, twoBands({800, 600}), "PNG");
    QVERIFY(PreviewDecoder::decode(path, QSize(801, 603), 1.0, never));
    int asked = 0;
    // Stopped once the file has been read, while it decodes: what it
    // decoded is let go.
    const auto stopsLater = [&asked] { return ++asked > 2; };
    QVERIFY(!PreviewDecoder::decode(path, QSize(801, 603), 1.0, stopsLater));
    QVERIFY(!PreviewDecoder::decode(path, QSize(801, 603), 1.0, [] { return true; }));
}

void tst_PreviewDecoder::onlyTheNewestRequestIsAnswered()
{
    const QByteArray first = write(u"first.png"_s, twoBands({64, 48}), "PNG");
    const QByteArray second = write(u"second.png"_s, twoBands({48, 64}), "PNG");
    PreviewDecoder decoder;
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    decoder.request(first, QSize(801, 603), 1.0);
    // Time for the first answer to be on its way before the second request.
    QThread::msleep(100);
    decoder.request(second, QSize(801, 603), 1.0);
    QCOMPARE(decoder.requested(), second);
    QVERIFY(decoded.wait());
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 1);
    QCOMPARE(decoded.first().first().toByteArray(), second);
    QCOMPARE(decoded.first().at(1).value<PreviewDecoder::Preview>().image.size(), QSize(48, 64));
}

void tst_PreviewDecoder::cancelledRequestIsNotAnswered()
{
    const QByteArray path = write(u"cancelled.png"_s, twoBands({64, 48}), "PNG");
    PreviewDecoder decoder;
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    decoder.request(path, QSize(801, 603), 1.0);
    QThread::msleep(100);
    decoder.cancel();
    QVERIFY(decoder.requested().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 0);
}

void tst_PreviewDecoder::requestWithoutPreviewIsAnsweredSo()
{
    const QByteArray text = write(u"notes.png"_s, "not a picture\n");
    const QByteArray picture = write(u"answered.png"_s, twoBands({64, 48}), "PNG");
    PreviewDecoder decoder;
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    QSignalSpy undecodable(&decoder, &PreviewDecoder::undecodable);
    decoder.request(text, QSize(801, 603), 1.0);
    QVERIFY(undecodable.wait());
    QCOMPARE(undecodable.first().first().toByteArray(), text);
    QVERIFY(decoder.requested().isEmpty());
    // A picture is answered with its preview alone.
    decoder.request(picture, QSize(801, 603), 1.0);
    QVERIFY(decoded.wait());
    QCoreApplication::processEvents();
    QCOMPARE(undecodable.count(), 1);
    // Nor is a request given up answered either way.
    decoder.request(text, QSize(801, 603), 1.0);
    decoder.cancel();
    QThread::msleep(100);
    QCoreApplication::processEvents();
    QCOMPARE(undecodable.count(), 1);
}

void tst_PreviewDecoder::previewMadeBeforeServesUntilItsFileChanges()
{
    const QString name = u"again.png"_s;
    const QByteArray path = write(name, twoBands({64, 48}), "PNG");
    PreviewDecoder decoder;
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    const auto ask = [&] {
        decoder.request(path, QSize(801, 603), 1.0);
        // Answered after the caller has returned, never from inside.
        const qsizetype before = decoded.count();
        return decoded.wait() && decoded.count() == before + 1
                   ? decoded.last().at(1).value<PreviewDecoder::Preview>().image.size()
                   : QSize();
    };
    QCOMPARE(ask(), QSize(64, 48));
    QCOMPARE(ask(), QSize(64, 48));
    // Asked for again while under way: one answer.
    decoder.request(path, QSize(801, 603), 1.0);
    decoder.request(path, QSize(801, 603), 1.0);
    QVERIFY(decoded.wait());
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 3);

    // Written anew in place, the file is decoded anew.
    QCOMPARE(write(name, twoBands({40, 30}), "PNG"), path);
    QCOMPARE(ask(), QSize(40, 30));
    // For a view of another size, too.
    decoder.request(path, QSize(20, 20), 1.0);
    QVERIFY(decoded.wait());
    QCOMPARE(decoded.last().at(1).value<PreviewDecoder::Preview>().placement, QRect(0, 3, 20, 15));
}

void tst_PreviewDecoder::pictureReadAheadIsAnsweredWhenAskedFor()
{
    const QByteArray shown = write(u"shown.png"_s, twoBands({64, 48}), "PNG");
    // Large enough that a decode of its own would not be done by the next
    // turn of the event loop.
    const QByteArray next = write(u"next.png"_s, twoBands({600, 800}), "PNG");
    const QByteArray other = write(u"other.png"_s, twoBands({30, 40}), "PNG");
    PreviewDecoder decoder;
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    // Beside the request, not in its place.
    decoder.request(shown, QSize(801, 603), 1.0);
    decoder.readAhead(next, QSize(801, 603), 1.0);
    QVERIFY(decoded.wait());
    QCOMPARE(decoded.last().first().toByteArray(), shown);
    // Read ahead, answered to nobody.
    QTest::qWait(500);
    QCOMPARE(decoded.count(), 1);
    decoder.request(next, QSize(801, 603), 1.0);
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 2);
    QCOMPARE(decoded.last().first().toByteArray(), next);
    // A request given up does not stop a read-ahead that goes on.
    decoder.readAhead(other, QSize(801, 603), 1.0);
    decoder.request(shown, QSize(801, 603), 1.0);
    decoder.cancel();
    QThread::msleep(100);
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 2);
    decoder.request(other, QSize(801, 603), 1.0);
    QVERIFY(decoded.wait());
    QCOMPARE(decoded.last().at(1).value<PreviewDecoder::Preview>().image.size(), QSize(30, 40));
}

QTEST_MAIN(tst_PreviewDecoder)

#include "tst_previewdecoder.moc"
