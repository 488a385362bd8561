#include "helddecoder.h"
#include "platform/web/previewdecoder.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QSize View(801, 603);

QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

QSize sizeOf(const QSignalSpy &decoded)
{
    return decoded.last().at(1).value<PreviewDecoder::Preview>().image.size();
}

} // namespace

// The previews asked for: decoded away from the user-interface thread by a
// decoder (here one whose decodes the test holds and releases); only the
// newest request is answered, and the previews made last serve again.
class tst_PreviewDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void onlyTheNewestRequestIsAnswered();
    void cancelledRequestIsNotAnswered();
    void requestWithoutPreviewIsAnsweredSo();
    void nothingButRegularFilesIsDecoded_data();
    void nothingButRegularFilesIsDecoded();
    void previewMadeBeforeServesUntilItsFileChanges();
    void pictureReadAheadIsAnsweredWhenAskedFor();
    void destructionEndsTheDecodeUnderWay();

private:
    QByteArray write(const QString &name, const QByteArray &bytes);
    QByteArray write(const QString &name, const QImage &image);

    QTemporaryDir dir_;
};

QByteArray tst_PreviewDecoder::write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QFile::encodeName(file.fileName());
}

QByteArray tst_PreviewDecoder::write(const QString &name, const QImage &image)
{
    const QString path = dir_.filePath(name);
    return image.save(path, "PNG") ? QFile::encodeName(path) : QByteArray();
}

void tst_PreviewDecoder::onlyTheNewestRequestIsAnswered()
{
    const QByteArray first = write(u"first.png"_s, picture({64, 48}));
    const QByteArray second = write(u"second.png"_s, picture({48, 64}));
    auto held = std::make_unique<HeldDecoder>();
    HeldDecoder &decodes = *held;
    PreviewDecoder decoder(std::move(held));
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    decodes.hold();
    decoder.request(first, View, 1.0);
    // The first is under way when the second is asked for.
    QVERIFY(decodes.waitStarted(1));
    decoder.request(second, View, 1.0);
    QCOMPARE(decoder.requested(), second);
    decodes.release();
    QVERIFY(decoded.wait());
    QVERIFY(decodes.waitDone(2));
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 1);
    QCOMPARE(decoded.first().first().toByteArray(), second);
    QCOMPARE(sizeOf(decoded), QSize(48, 64));
}

void tst_PreviewDecoder::cancelledRequestIsNotAnswered()
{
    const QByteArray path = write(u"cancelled.png"_s, picture({64, 48}));
    auto held = std::make_unique<HeldDecoder>();
    HeldDecoder &decodes = *held;
    PreviewDecoder decoder(std::move(held));
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    decodes.hold();
    decoder.request(path, View, 1.0);
    QVERIFY(decodes.waitStarted(1));
    decoder.cancel();
    QVERIFY(decoder.requested().isEmpty());
    decodes.release();
    QVERIFY(decodes.waitDone(1));
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 0);
}

void tst_PreviewDecoder::requestWithoutPreviewIsAnsweredSo()
{
    const QByteArray text = write(u"notes.png"_s, "not a picture\n"_ba);
    const QByteArray image = write(u"answered.png"_s, picture({64, 48}));
    auto held = std::make_unique<HeldDecoder>();
    HeldDecoder &decodes = *held;
    PreviewDecoder decoder(std::move(held));
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    QSignalSpy undecodable(&decoder, &PreviewDecoder::undecodable);
    decoder.request(text, View, 1.0);
    QVERIFY(undecodable.wait());
    QCOMPARE(undecodable.first().first().toByteArray(), text);
    QVERIFY(decoder.requested().isEmpty());
    // A picture is answered with its preview alone.
    decoder.request(image, View, 1.0);
    QVERIFY(decoded.wait());
    QCoreApplication::processEvents();
    QCOMPARE(undecodable.count(), 1);
    // Nor is a request given up answered either way.
    decodes.hold();
    decoder.request(text, View, 1.0);
    QVERIFY(decodes.waitStarted(3));
    decoder.cancel();
    decodes.release();
    QVERIFY(decodes.waitDone(3));
    QCoreApplication::processEvents();
    QCOMPARE(undecodable.count(), 1);
}

void tst_PreviewDecoder::nothingButRegularFilesIsDecoded_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("missing file") << QFile::encodeName(dir_.filePath(u"missing.png"_s));
    QTest::newRow("folder") << QFile::encodeName(dir_.path());
    // Never waited on: nothing writes into it.
    const QByteArray fifo = QFile::encodeName(dir_.filePath(u"fifo.png"_s));
    QVERIFY(mkfifo(fifo.constData(), 0600) == 0);
    QTest::newRow("FIFO") << fifo;
}

void tst_PreviewDecoder::nothingButRegularFilesIsDecoded()
{
    QFETCH(QByteArray, path);
    auto held = std::make_unique<HeldDecoder>();
    HeldDecoder &decodes = *held;
    PreviewDecoder decoder(std::move(held));
    QSignalSpy undecodable(&decoder, &PreviewDecoder::undecodable);
    decoder.request(path, View, 1.0);
    QVERIFY(undecodable.wait());
    // Never handed to the decoder.
    QCOMPARE(decodes.started(), 0);
}

void tst_PreviewDecoder::previewMadeBeforeServesUntilItsFileChanges()
{
    const QString name = u"again.png"_s;
    const QByteArray path = write(name, picture({64, 48}));
    auto held = std::make_unique<HeldDecoder>();
    HeldDecoder &decodes = *held;
    PreviewDecoder decoder(std::move(held));
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    const auto ask = [&] {
        decoder.request(path, View, 1.0);
        // Answered after the caller has returned, never from inside.
        const qsizetype before = decoded.count();
        return decoded.wait() && decoded.count() == before + 1 ? sizeOf(decoded) : QSize();
    };
    QCOMPARE(ask(), QSize(64, 48));
    QCOMPARE(ask(), QSize(64, 48));
    QCOMPARE(decodes.started(), 1);
    // Asked for again while under way: one answer.
    decoder.request(path, View, 1.0);
    decoder.request(path, View, 1.0);
    QVERIFY(decoded.wait());
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 3);

    // Written anew in place, the file is decoded anew.
    QCOMPARE(write(name, picture({40, 30})), path);
    QCOMPARE(ask(), QSize(40, 30));
    // For a view of another size, too.
    decoder.request(path, QSize(20, 20), 1.0);
    QVERIFY(decoded.wait());
    QCOMPARE(decoded.last().at(1).value<PreviewDecoder::Preview>().placement, QRect(0, 3, 20, 15));
}

void tst_PreviewDecoder::pictureReadAheadIsAnsweredWhenAskedFor()
{
    const QByteArray shown = write(u"shown.png"_s, picture({64, 48}));
    const QByteArray next = write(u"next.png"_s, picture({600, 800}));
    const QByteArray other = write(u"other.png"_s, picture({30, 40}));
    auto held = std::make_unique<HeldDecoder>();
    HeldDecoder &decodes = *held;
    PreviewDecoder decoder(std::move(held));
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    // Beside the request, not in its place.
    decoder.request(shown, View, 1.0);
    decoder.readAhead(next, View, 1.0);
    QVERIFY(decoded.wait());
    QCOMPARE(decoded.last().first().toByteArray(), shown);
    // Read ahead, answered to nobody.
    QVERIFY(decodes.waitDone(2));
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 1);
    // Asked for, answered from what was read ahead, with no decode of its
    // own: at once if the read-ahead's answer has been kept, or as soon as
    // its thread hands it over.
    decoder.request(next, View, 1.0);
    QTRY_COMPARE(decoded.count(), 2);
    QCOMPARE(decoded.last().first().toByteArray(), next);
    QCOMPARE(decodes.started(), 2);
    // A request given up does not stop a read-ahead that goes on.
    decodes.hold();
    decoder.readAhead(other, View, 1.0);
    QVERIFY(decodes.waitStarted(3));
    decoder.request(shown, View, 1.0);
    decoder.cancel();
    QCoreApplication::processEvents();
    QCOMPARE(decoded.count(), 2);
    decoder.request(other, View, 1.0);
    decodes.release();
    QVERIFY(decoded.wait());
    QCOMPARE(sizeOf(decoded), QSize(30, 40));
    QCOMPARE(decodes.started(), 3);
}

void tst_PreviewDecoder::destructionEndsTheDecodeUnderWay()
{
    const QByteArray path = write(u"ended.png"_s, picture({64, 48}));
    auto held = std::make_unique<HeldDecoder>();
    HeldDecoder &decodes = *held;
    {
        PreviewDecoder decoder(std::move(held));
        decodes.hold();
        decoder.request(path, View, 1.0);
        QVERIFY(decodes.waitStarted(1));
        // Its end, never released, must not wait for the decode.
    }
}

QTEST_MAIN(tst_PreviewDecoder)

#include "tst_previewdecoder.moc"
