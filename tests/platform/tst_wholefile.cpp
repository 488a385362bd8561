#include "platform/decode/wholefile.h"
#include "support/pngchunks.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Colours that change at every pixel, so that each format's data is as long
// as a photograph's.
QImage noise(QSize size, bool alpha = false)
{
    QImage picture(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.setPixel(x, y, alpha ? seed : seed | 0xff000000u);
        }
    }
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(picture))
        qFatal("%s: %s", format, qPrintable(writer.errorString()));
    return buffer.data();
}

// A GIF of one pixel in two frames, with a comment: the toolkit writes none.
QByteArray gif()
{
    const QByteArray frame = QByteArray::fromHex("21f904010a000000"     // control
                                                 "2c000000000100010000" // descriptor
                                                 "0202440100");         // data
    return QByteArray::fromHex("474946383961010001008000"               // header, screen
                               "00ffffff000000"                         // colours
                               "21fe0361626300") +                      // comment
           frame +
           frame + QByteArray::fromHex("3b");
}

using Check = bool (*)(QByteArrayView);

const QMap<QString, Check> &checks()
{
    static const QMap<QString, Check> all{
        {u"png"_s, WholeFile::isWholePng},    {u"jpeg"_s, WholeFile::isWholeJpeg},
        {u"gif"_s, WholeFile::isWholeGif},    {u"webp"_s, WholeFile::isWholeWebp},
        {u"bmp"_s, WholeFile::isWholeBmp},    {u"ico"_s, WholeFile::isWholeIco},
        {u"apng"_s, WholeFile::isAnimatedPng}};
    return all;
}

} // namespace

// A file gets a preview only when it runs on to its end and stands for one
// picture; what a search of its bytes would say does not count.
class tst_WholeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachFormatIsWalkedToItsEnd_data();
    void eachFormatIsWalkedToItsEnd();
};

void tst_WholeFile::eachFormatIsWalkedToItsEnd_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("holds");

    for (const char *format : {"png", "jpeg", "gif", "webp", "bmp", "ico"}) {
        const QByteArray whole =
            qstrcmp(format, "gif") == 0 ? gif() : encoded(noise({64, 48}), format);
        const QString name = QString::fromLatin1(format);
        QTest::addRow("%s, whole", format) << name << whole << true;
        QTest::addRow("%s, cut in half", format) << name << whole.first(whole.size() / 2) << false;
        QTest::addRow("%s, a byte short", format) << name << whole.chopped(1) << false;
        QTest::addRow("%s, its first bytes alone", format) << name << whole.first(12) << false;
    }
    QTest::newRow("empty") << u"jpeg"_s << QByteArray() << false;
    QTest::newRow("PNG named as a JPEG") << u"jpeg"_s << encoded(noise({8, 8}), "png") << false;

    // A JPEG's metadata may hold its end marker: a comment that does, in a
    // file cut short in its coded data.
    const QByteArray jpeg = encoded(noise({64, 48}), "jpeg");
    QByteArray marked = jpeg;
    marked.insert(2, QByteArray("\xff\xfe\x00\x06\xff\xd9\xff\xd9", 8));
    QTest::newRow("JPEG, whole, a comment holding the end marker") << u"jpeg"_s << marked << true;
    QTest::newRow("JPEG, cut, a comment holding the end marker")
        << u"jpeg"_s << marked.first(marked.size() * 3 / 4) << false;
    QTest::newRow("JPEG, bytes after its end") << u"jpeg"_s << jpeg + "after" << true;
    const QByteArray progressive = encoded(noise({64, 48}), "jpeg", true);
    QTest::newRow("JPEG, progressive") << u"jpeg"_s << progressive << true;
    QTest::newRow("JPEG, progressive, cut between scans")
        << u"jpeg"_s << progressive.first(progressive.lastIndexOf("\xff\xda")) << false;
    QByteArray tooLong = jpeg;
    tooLong[4] = '\x7f';
    QTest::newRow("JPEG, a segment longer than the file") << u"jpeg"_s << tooLong << false;

    // An animation control chunk before the image data makes an animation;
    // after it, it is no part of the picture.
    const QByteArray png = encoded(noise({16, 8}), "png");
    const QByteArray control =
        PngChunks::chunk("acTL", PngChunks::bigEndian(1) + PngChunks::bigEndian(0));
    QByteArray animated = png;
    animated.insert(png.indexOf("IDAT") - 4, control);
    QByteArray controlAfter = png;
    controlAfter.insert(png.indexOf("IEND") - 4, control);
    QTest::newRow("PNG, still") << u"apng"_s << png << false;
    QTest::newRow("PNG, animated") << u"apng"_s << animated << true;
    QTest::newRow("PNG, control after its image") << u"apng"_s << controlAfter << false;
    QTest::newRow("PNG, animated, whole") << u"png"_s << animated << true;
}

void tst_WholeFile::eachFormatIsWalkedToItsEnd()
{
    QFETCH(QString, check);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, holds);
    QCOMPARE(checks().value(check)(bytes), holds);
}

QTEST_GUILESS_MAIN(tst_WholeFile)
#include "tst_wholefile.moc"
