/*
 * Builds PNG files byte by byte and holds PngReader::read against Qt's own PNG reader. The data
 * functions describe a picture in a Layout; file() fills it with samples, filters them, compresses
 * them and wraps them in chunks through chunk(). Damage is put in through the Layout or by editing
 * the finished bytes. One test then compares alpha, colour space and pixels with what Qt decodes,
 * the other asks that nothing is returned. The random seeds are fixed, so a failing row fails the
 * same way on the next run.
 */
#include "platform/web/pngreader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Passed wherever size is not the point, so that a refusal cannot come from the limit.
constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();

// The CRC-32 that PNG chunks carry, worked out bit by bit with the reflected polynomial. 0u - (crc
// & 1) is all ones when the lowest bit is set and zero otherwise, which applies the polynomial
// without a branch.
quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0x89 would widen to 0xffffff89 and upset the upper
        // bits too, hence the cast.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first, whatever the host does: 13 becomes 00 00 00
// 0d.
QByteArray bigEndian(quint32 value)
{
    const quint32 stored = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&stored), 4);
}

// The length counts the data alone, while the check covers type and data but not the length. A
// chunk without data is thus 4 + 4 + 4 = 12 bytes.
QByteArray chunk(QByteArrayView type, const QByteArray &data)
{
    const QByteArray typed = type.toByteArray() + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

// What a PNG file is made of, to be put together by file().
struct Layout
{
    // The defaults make a readable RGB picture whose 7 rows go through all five filters. The
    // "larger than allowed" row repeats 13 and 7 in its limit, so they must change together.
    int width = 13;
    int height = 7;
    int colourType = 2;
    int depth = 8;
    int interlace = 0;
    // Each row's filter; row y takes filters[y % size].
    QList<int> filters{0, 1, 2, 3, 4};
    int paletteSize = 5;
    // One alpha byte for each palette entry from the first; entries past its end are opaque. Empty
    // leaves the tRNS chunk out.
    QByteArray paletteAlpha;
    // Chunks put before the image data, and after it.
    QByteArray before;
    QByteArray after;
    // How many bytes of the unfiltered rows to leave out, or to add.
    int shortBy = 0;
    int longBy = 0;
    // Palette index written for the first pixel; -1 for one within the palette.
    int firstIndex = -1;
};

// Samples per pixel. At 8 bits a sample this is also the distance in bytes to the same sample of
// the pixel before, which the filters need.
int channels(int colourType)
{
    switch (colourType) {
    case 0:
    case 3:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    default:
        return 4;
    }
}

// What a filter expects a byte to be, from its unfiltered neighbours. An unknown filter expects 0,
// so its row is stored as it is under a number that no decoder knows.
int predictor(int filter, int left, int up, int upLeft)
{
    switch (filter) {
    case 1:
        return left;
    case 2:
        return up;
    case 3:
        // The sum is an int and does not wrap at 256: 200 and 101 give 150.
        return (left + up) / 2;
    case 4: {
        const int estimate = left + up - upLeft;
        const int toLeft = std::abs(estimate - left);
        const int toUp = std::abs(estimate - up);
        const int toUpLeft = std::abs(estimate - upLeft);
        // The order settles ties and must be the one decoders use. With left 10, up 25 and upLeft
        // 20 the estimate is 15, and left and upLeft are both 5 away: left wins, so the result is
        // 10, not 20.
        if (toLeft <= toUp && toLeft <= toUpLeft)
            return left;
        return toUp <= toUpLeft ? up : upLeft;
    }
    default:
        return 0;
    }
}

// A PNG file of random samples, laid out and filtered as layout says.
QByteArray file(const Layout &layout)
{
    QRandomGenerator random(7);
    const int step = channels(layout.colourType);
    const int rowBytes = layout.width * step;
    QByteArray plain;
    QList<QByteArray> rows;
    for (int y = 0; y < layout.height; ++y) {
        QByteArray row(rowBytes, '\0');
        for (char &sample : row) {
            // bounded() leaves out its upper end, so five colours give indices 0 to 4.
            sample = char(layout.colourType == 3 ? random.bounded(layout.paletteSize)
                                                 : random.bounded(256));
        }
        rows.append(row);
    }
    // Set before filtering, so that the decoder gets this very index back.
    if (layout.colourType == 3 && layout.firstIndex >= 0)
        rows[0][0] = char(layout.firstIndex);
    const QByteArray zeros(rowBytes, '\0');
    for (int y = 0; y < layout.height; ++y) {
        const QByteArray &row = rows.at(y);
        // Prediction uses the unfiltered rows, since a decoder has restored them by then; that is
        // why the filtered bytes go to a separate array. The first row has zeros above it.
        const QByteArray &above = y > 0 ? rows.at(y - 1) : zeros;
        const int filter = layout.filters.at(y % layout.filters.size());
        plain.append(char(filter));
        for (int x = 0; x < rowBytes; ++x) {
            const int left = x >= step ? quint8(row[x - step]) : 0;
            const int upLeft = x >= step ? quint8(above[x - step]) : 0;
            // The difference wraps at 256: 10 with 20 expected is stored as 246, and 246 + 20
            // comes back as 10.
            plain.append(char(quint8(row[x]) - predictor(filter, left, quint8(above[x]), upLeft)));
        }
    }
    // Done before compressing, so the zlib stream stays whole and just the number of row bytes
    // disagrees with the header.
    plain.chop(layout.shortBy);
    plain.append(QByteArray(layout.longBy, '\0'));

    QByteArray header = bigEndian(quint32(layout.width)) + bigEndian(quint32(layout.height));
    header.append(char(layout.depth)).append(char(layout.colourType));
    // The two zeros are the compression and filter methods, the only ones PNG defines.
    header.append('\0').append('\0').append(char(layout.interlace));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(chunk("IHDR", header)).append(layout.before);
    if (layout.colourType == 3) {
        QByteArray palette;
        for (int i = 0; i < layout.paletteSize; ++i)
            palette.append(char(40 * i)).append(char(255 - 30 * i)).append(char(17 * i + 3));
        png.append(chunk("PLTE", palette));
        // PNG wants tRNS after the palette and before the image data.
        if (!layout.paletteAlpha.isEmpty())
            png.append(chunk("tRNS", layout.paletteAlpha));
    }
    // qCompress puts the length in front of the zlib stream; the image data
    // is spread over two chunks, as encoders do.
    const QByteArray stream = qCompress(plain).mid(4);
    png.append(chunk("IDAT", stream.left(stream.size() / 2)));
    png.append(chunk("IDAT", stream.mid(stream.size() / 2)));
    png.append(layout.after).append(chunk("IEND", {}));
    return png;
}

QByteArray saved(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// The PNG decoder that takes the common files off the toolkit's reader: it
// gives exactly the toolkit's pixels, or declines.
class tst_PngReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesTheToolkitsPixels_data();
    void givesTheToolkitsPixels();
    void declinesWhatItDoesNotDecodeExactly_data();
    void declinesWhatItDoesNotDecodeExactly();
};

void tst_PngReader::givesTheToolkitsPixels_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("alpha");

    const auto kind = [](int colourType, QByteArray paletteAlpha = {}) {
        Layout layout;
        layout.colourType = colourType;
        layout.paletteAlpha = std::move(paletteAlpha);
        return file(layout);
    };
    // Each has every filter in turn, row by row.
    QTest::newRow("grey") << kind(0) << false;
    QTest::newRow("grey and alpha") << kind(4) << true;
    QTest::newRow("RGB") << kind(2) << false;
    QTest::newRow("RGBA") << kind(6) << true;
    QTest::newRow("palette") << kind(3) << false;
    // Entry 0 is fully clear, entry 1 about half, the other three opaque. The _ba literal keeps
    // the zero byte that a plain C string would end at.
    QTest::newRow("palette, some entries see-through") << kind(3, "\x00\x80"_ba) << true;

    Layout sRgb;
    sRgb.before = chunk("sRGB", "\x00"_ba);
    sRgb.after = chunk("tEXt", "Comment\0made here"_ba);
    QTest::newRow("tagged sRGB, with a comment") << file(sRgb) << false;

    // Tall enough for the rows to be put into the image by several threads.
    const auto large = [](int colourType) {
        Layout layout;
        layout.colourType = colourType;
        layout.width = 1000;
        layout.height = 300;
        return file(layout);
    };
    QTest::newRow("large grey") << large(0) << false;
    QTest::newRow("large RGB") << large(2) << false;
    QTest::newRow("large RGBA") << large(6) << true;

    // As the toolkit's own writer filters them.
    QImage photo(301, 203, QImage::Format_RGB32);
    QImage see(301, 203, QImage::Format_ARGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            // qRgb keeps the low eight bits, so a column such as 300 gives red 44.
            photo.setPixel(x, y, qRgb(x, y, (x * y) & 0xff));
            see.setPixel(x, y, qRgba(x, y, int(random.bounded(256)), (x + y) & 0xff));
        }
    }
    QTest::newRow("written by the toolkit") << saved(photo) << false;
    QTest::newRow("written by the toolkit, with alpha") << saved(see) << true;
}

void tst_PngReader::givesTheToolkitsPixels()
{
    QFETCH(QByteArray, png);
    QFETCH(bool, alpha);

    const std::optional<QImage> read = PngReader::read(png, NoLimit);
    QVERIFY(read);
    // Asked before the conversion below, which gives any image an alpha channel.
    QCOMPARE(read->hasAlphaChannel(), alpha);
    const QImage toolkit = QImage::fromData(png, "PNG");
    QVERIFY(!toolkit.isNull());
    QCOMPARE(read->colorSpace(), toolkit.colorSpace());
    // Brought to one format, so that the pixels are compared and not how each reader stores them.
    QCOMPARE(read->convertToFormat(QImage::Format_ARGB32),
             toolkit.convertToFormat(QImage::Format_ARGB32));
}

void tst_PngReader::declinesWhatItDoesNotDecodeExactly_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<qint64>("limit");

    const auto with = [](auto change) {
        Layout layout;
        change(layout);
        return file(layout);
    };
    QTest::newRow("16 bits a sample") << with([](Layout &l) { l.depth = 16; }) << NoLimit;
    QTest::newRow("interlaced") << with([](Layout &l) { l.interlace = 1; }) << NoLimit;
    QTest::newRow("gamma") << with([](Layout &l) { l.before = chunk("gAMA", bigEndian(45455)); })
                           << NoLimit;
    QTest::newRow("colour profile")
        << with([](Layout &l) { l.before = chunk("iCCP", "icc\0\0x"_ba); }) << NoLimit;
    QTest::newRow("orientation") << with([](Layout &l) {
        l.before = chunk("eXIf", "MM\0\x2a\0\0\0\x08\0\0"_ba);
    }) << NoLimit;
    QTest::newRow("see-through colour of RGB")
        << with([](Layout &l) { l.before = chunk("tRNS", "\0\1\0\2\0\3"_ba); }) << NoLimit;
    // The toolkit's reader refuses or passes over these.
    QTest::newRow("chunk name not four letters")
        << with([](Layout &l) { l.before = chunk("pH^s", "x"_ba); }) << NoLimit;
    QTest::newRow("sRGB chunk of the wrong length")
        << with([](Layout &l) { l.before = chunk("sRGB", "\0\0"_ba); }) << NoLimit;
    // Four bytes cannot be a palette, which takes three for each colour.
    QTest::newRow("bad palette in an RGB picture")
        << with([](Layout &l) { l.before = chunk("PLTE", "\1\2\3\4"_ba); }) << NoLimit;
    // A capital first letter marks a chunk as critical: a decoder that does not know it may not
    // skip it.
    QTest::newRow("unknown critical chunk")
        << with([](Layout &l) { l.before = chunk("ABCD", "x"_ba); }) << NoLimit;
    QTest::newRow("image data split by another chunk") << [] {
        QByteArray png = file(Layout());
        // Four bytes back from the name is the length field, where the second chunk starts, so the
        // text lands between two whole chunks.
        const qsizetype second = png.lastIndexOf("IDAT") - 4;
        return png.insert(second, chunk("tEXt", "a\0b"_ba));
    }() << NoLimit;
    QTest::newRow("unknown filter") << with([](Layout &l) { l.filters = {0, 5}; }) << NoLimit;
    QTest::newRow("unknown filter deep in a large picture") << with([](Layout &l) {
        l.width = 1000;
        l.height = 300;
        // One filter for each row, so that the change below hits row 200 alone, after 200 good
        // ones.
        l.filters = QList<int>(l.height, 4);
        l.filters[200] = 5;
    }) << NoLimit;
    QTest::newRow("image data short of its rows")
        << with([](Layout &l) { l.shortBy = 1; }) << NoLimit;
    QTest::newRow("image data past its rows") << with([](Layout &l) { l.longBy = 1; }) << NoLimit;
    QTest::newRow("palette index past the palette") << with([](Layout &l) {
        l.colourType = 3;
        l.firstIndex = 5;
    }) << NoLimit;
    QTest::newRow("more see-through entries than colours") << with([](Layout &l) {
        l.colourType = 3;
        l.paletteAlpha = QByteArray(6, '\x10');
    }) << NoLimit;
    // The zlib stream's own check finds a changed pixel; only the chunk's
    // check finds a changed colour.
    QByteArray damaged = with([](Layout &l) { l.colourType = 3; });
    // Past the four letters and one data byte lies the green of the first colour, which goes from
    // 255 to 254 while the chunk's check stays as it was.
    damaged[damaged.indexOf("PLTE") + 5] ^= 0x01;
    QTest::newRow("damaged palette") << damaged << NoLimit;
    const QByteArray whole = file(Layout());
    // The 12 bytes are the whole of the empty IEND chunk.
    QTest::newRow("no end chunk") << whole.left(whole.size() - 12) << NoLimit;
    // Keeps the name and five bytes of the first half of the stream.
    QTest::newRow("cut in its image data") << whole.left(whole.indexOf("IDAT") + 9) << NoLimit;
    QTest::newRow("not a PNG") << "GIF89a"_ba << NoLimit;
    // At four bytes a pixel the picture takes 13 * 7 * 4 = 364 bytes, and the limit is one less.
    QTest::newRow("larger than allowed") << whole << qint64(13 * 7 * 4 - 1);
}

void tst_PngReader::declinesWhatItDoesNotDecodeExactly()
{
    QFETCH(QByteArray, png);
    QFETCH(qint64, limit);
    QVERIFY(!PngReader::read(png, limit));
}

QTEST_GUILESS_MAIN(tst_PngReader)
#include "tst_pngreader.moc"
