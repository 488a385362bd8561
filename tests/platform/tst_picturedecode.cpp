#include "platform/decode/picturedecode.h"
#include "support/picturefiles.h"
#include "support/pngchunks.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QSize View(801, 603);

// Red above, blue below: which way up a picture came out shows in it.
QImage twoBands(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(QRect(0, 0, size.width(), size.height() / 2), Qt::red);
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// An icon file of the given PNG pictures, listed in that order.
QByteArray icon(const QList<QByteArray> &pictures)
{
    const auto little = [](quint32 value, int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
        return bytes;
    };
    QByteArray directory = little(0, 2) + little(1, 2) + little(quint32(pictures.size()), 2);
    QByteArray data;
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (const QByteArray &picture : pictures) {
        const QImage image = QImage::fromData(picture);
        directory += little(quint32(image.width()), 1) + little(quint32(image.height()), 1) +
                     little(0, 2) + little(1, 2) + little(32, 2) +
                     little(quint32(picture.size()), 4) + little(offset, 4);
        offset += quint32(picture.size());
        data += picture;
    }
    return directory + data;
}

bool near(const QColor &a, const QColor &b)
{
    constexpr int Tolerance = 24;
    return std::abs(a.red() - b.red()) <= Tolerance &&
           std::abs(a.green() - b.green()) <= Tolerance &&
           std::abs(a.blue() - b.blue()) <= Tolerance;
}

// Deflate's bits, written from the least significant bit of each byte on;
// a Huffman code goes in from its most significant bit.
class BitWriter
{
public:
    void bits(quint32 value, int count)
    {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1);
    }
    void code(quint32 value, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((value >> i) & 1);
    }
    QByteArray bytes() const { return bytes_; }

private:
    void bit(quint32 value)
    {
        if (used_ == 0)
            bytes_.append('\0');
        bytes_.back() = char(quint8(bytes_.back()) | (value << used_));
        used_ = (used_ + 1) % 8;
    }

    QByteArray bytes_;
    int used_ = 0;
};

// A zlib stream of one deflate block, with the checksum of what it would
// make if it were sound.
QByteArray zlibStream(const QByteArray &block, const QByteArray &made)
{
    quint32 a = 1;
    quint32 b = 0;
    for (const char byte : made) {
        a = (a + quint8(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return QByteArray("\x78\x01", 2) + block + PngChunks::bigEndian(b << 16 | a);
}

// A grey picture whose image data is the given zlib stream.
QByteArray greyPng(quint32 width, const QByteArray &stream)
{
    return PngChunks::start(width, 1, 0) + PngChunks::chunk("IDAT", stream) + PngChunks::end();
}

// A block of fixed codes that copies three bytes from one byte back: before
// anything was written, a distance too far back; else after a zero byte.
QByteArray copiedBack(bool sound)
{
    BitWriter out;
    out.bits(1, 1); // the last block
    out.bits(1, 2); // fixed codes
    if (sound)
        out.code(0x30, 8); // literal 0
    out.code(1, 7);        // length 3
    out.code(0, 5);        // distance 1
    out.code(0, 7);        // end of block
    const int made = sound ? 4 : 3;
    return greyPng(quint32(made - 1), zlibStream(out.bytes(), QByteArray(made, '\0')));
}

// A block of its own codes for two zero bytes. Its literal and length code
// gives a zero byte length 1 and the end of the block length 2; with the
// byte 1 at length 2 too it is complete, without it incomplete.
QByteArray ownCodes(bool complete)
{
    BitWriter out;
    out.bits(1, 1);  // the last block
    out.bits(2, 2);  // codes of its own
    out.bits(0, 5);  // 257 literal and length codes
    out.bits(0, 5);  // one distance code
    out.bits(14, 4); // 18 code length code lengths
    // In their order (16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1): 18, 0,
    // 2 and 1 take two bits each, so 0 is 00, 1 is 01, 2 is 10, 18 is 11.
    for (const int length : {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2})
        out.bits(quint32(length), 3);
    out.code(1, 2); // literal 0: length 1
    if (complete)
        out.code(2, 2); // literal 1: length 2
    else
        out.code(0, 2); // literal 1: none
    out.code(3, 2);     // 138 zeros
    out.bits(127, 7);
    out.code(3, 2); // 116 zeros
    out.bits(105, 7);
    out.code(2, 2); // the end of block: length 2
    out.code(1, 2); // distance 0: length 1
    out.code(0, 1); // a zero byte, twice
    out.code(0, 1);
    // The end of block: 11 beside the byte 1 at 10, else 10.
    out.code(complete ? 3 : 2, 2);
    return greyPng(1, zlibStream(out.bytes(), QByteArray(2, '\0')));
}

// A palette picture of one red pixel with these transparency chunks.
QByteArray paletteWithTransparency(const QList<char> &alphas)
{
    QByteArray png = PngChunks::start(1, 1, 3) + PngChunks::chunk("PLTE", "\xff\0\0"_ba);
    for (const char alpha : alphas)
        png += PngChunks::chunk("tRNS", QByteArray(1, alpha));
    return png + PngChunks::chunk("IDAT", qCompress(QByteArray(2, '\0')).mid(4)) + PngChunks::end();
}

} // namespace

// The decode of a picture file inside the decoder cell: exactly what the
// engine's page will show of it, in the same place, by the toolkit's
// readers; nothing for what they would not show as the engine does.
class tst_PictureDecode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureIsLaidOutAsThePage_data();
    void pictureIsLaidOutAsThePage();
    void taggedColoursAreShownInSrgb();
    void nothingForWhatDoesNotDecode_data();
    void nothingForWhatDoesNotDecode();
    void soundDeflateStreamsDecode();
    void firstTransparencyCounts();
};

void tst_PictureDecode::pictureIsLaidOutAsThePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRect>("placement");
    // The colours a quarter of the way in from the top left and from the
    // bottom right of the picture.
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottomRight");

    QTest::newRow("small PNG, its own size")
        << encoded(twoBands({300, 200}), "PNG") << QRect(251, 202, 300, 200) << QColor(Qt::red)
        << QColor(Qt::blue);
    QTest::newRow("large PNG, shrunk to fit")
        << encoded(twoBands({3000, 1000}), "PNG") << QRect(1, 168, 800, 267) << QColor(Qt::red)
        << QColor(Qt::blue);
    QTest::newRow("large JPEG, decoded small")
        << encoded(twoBands({1000, 3000}), "JPEG") << QRect(300, 0, 201, 603) << QColor(Qt::red)
        << QColor(Qt::blue);
    // Turned a quarter clockwise: the red top comes to the right, and the
    // picture is laid out by its turned size, 800 x 1200.
    QTest::newRow("JPEG turned by its EXIF orientation")
        << jpegWithOrientation(twoBands({1200, 800}), 6) << QRect(200, 0, 402, 603)
        << QColor(Qt::blue) << QColor(Qt::red);
    QTest::newRow("JPEG turned upside down")
        << jpegWithOrientation(twoBands({400, 300}), 3) << QRect(201, 152, 400, 300)
        << QColor(Qt::blue) << QColor(Qt::red);
    // The engine shows an icon's largest picture, wherever it is listed.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::green);
    QTest::newRow("icon, its largest picture")
        << icon({encoded(small, "PNG"), encoded(twoBands({64, 48}), "PNG")})
        << QRect(369, 278, 64, 48) << QColor(Qt::red) << QColor(Qt::blue);
}

void tst_PictureDecode::pictureIsLaidOutAsThePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QRect, placement);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomRight);

    const std::optional<DecodedPicture> decoded = PictureDecode(View, 1.0).decode(bytes);
    QVERIFY(decoded);
    QCOMPARE(decoded->placement, placement);
    const QImage &image = decoded->image;
    QCOMPARE(image.size(), placement.size());
    const QColor first = image.pixelColor(image.width() / 4, image.height() / 4);
    const QColor last = image.pixelColor(image.width() * 3 / 4, image.height() * 3 / 4);
    QVERIFY2(near(first, topLeft), qPrintable(first.name()));
    QVERIFY2(near(last, bottomRight), qPrintable(last.name()));
}

void tst_PictureDecode::taggedColoursAreShownInSrgb()
{
    // The same pixel values mean a deeper red in Adobe RGB than in sRGB.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QByteArray untagged = encoded(picture, "PNG");
    picture.setColorSpace(QColorSpace::AdobeRgb);
    const QByteArray tagged = encoded(picture, "PNG");

    const auto centre = [](const QByteArray &bytes) {
        const std::optional<DecodedPicture> decoded = PictureDecode(View, 1.0).decode(bytes);
        return decoded ? decoded->image.pixelColor(32, 32) : QColor();
    };
    QCOMPARE(centre(untagged), QColor(200, 40, 40));
    QImage expected(1, 1, QImage::Format_RGB32);
    expected.setColorSpace(QColorSpace::AdobeRgb);
    expected.fill(QColor(200, 40, 40));
    expected.convertToColorSpace(QColorSpace::SRgb);
    QCOMPARE(centre(tagged), expected.pixelColor(0, 0));
    QVERIFY(centre(tagged).red() > 210);
}

void tst_PictureDecode::nothingForWhatDoesNotDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray png = encoded(twoBands({64, 48}), "PNG");
    const QByteArray jpeg = encoded(twoBands({640, 480}), "JPEG");
    QTest::newRow("PNG cut after its header") << png.left(40);
    QTest::newRow("PNG cut in its picture data") << png.left(png.size() - 20);
    QTest::newRow("JPEG cut in its picture data") << jpeg.left(jpeg.size() / 2);
    // A search of the bytes would take this one for whole: its end marker
    // is in a comment.
    QByteArray marked = jpeg;
    marked.insert(2, QByteArray("\xff\xfe\x00\x06\xff\xd9\xff\xd9", 8));
    QTest::newRow("JPEG cut, its end marker in a comment") << marked.left(marked.size() / 2);
    // Its default image need not be one of the frames the engine shows.
    QByteArray animated = png;
    animated.insert(png.indexOf("IDAT") - 4,
                    PngChunks::chunk("acTL", PngChunks::bigEndian(1) + PngChunks::bigEndian(0)));
    QTest::newRow("animated PNG") << animated;
    QTest::newRow("text named as a picture") << "not a picture\n"_ba;
    QTest::newRow("empty file") << QByteArray();
    // Deflate streams that zlib, and so libpng and the engine, reject.
    QTest::newRow("PNG with a distance too far back") << copiedBack(false);
    QTest::newRow("PNG with an incomplete literal code") << ownCodes(false);
}

void tst_PictureDecode::nothingForWhatDoesNotDecode()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!PictureDecode(View, 1.0).decode(bytes));
}

void tst_PictureDecode::soundDeflateStreamsDecode()
{
    // The same streams made sound decode: what the rows above reject is
    // the fault alone.
    QVERIFY(PictureDecode(View, 1.0).decode(copiedBack(true)));
    QVERIFY(PictureDecode(View, 1.0).decode(ownCodes(true)));
}

void tst_PictureDecode::firstTransparencyCounts()
{
    const std::optional<DecodedPicture> transparent =
        PictureDecode(View, 1.0).decode(paletteWithTransparency({'\0'}));
    QVERIFY(transparent);
    QCOMPARE(qAlpha(transparent->image.pixel(0, 0)), 0);
    // libpng keeps the first of two transparency chunks, as the engine
    // does: the pixel is transparent, or the file gets no preview.
    const std::optional<DecodedPicture> twice =
        PictureDecode(View, 1.0).decode(paletteWithTransparency({'\0', '\xff'}));
    if (twice)
        QCOMPARE(qAlpha(twice->image.pixel(0, 0)), 0);
}

QTEST_MAIN(tst_PictureDecode)

#include "tst_picturedecode.moc"
