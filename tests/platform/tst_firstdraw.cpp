#include "platform/web/firstdraw.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

// When a frame of a view just shown counts as carrying its picture: not
// while it is of one colour, the page's background before the picture is
// decoded, nor while a later frame still differs from it.
class tst_FirstDraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameCarriesAPicture_data();
    void frameCarriesAPicture();
    void partsStillComingAreTold_data();
    void partsStillComingAreTold();
};

void tst_FirstDraw::frameCarriesAPicture_data()
{
    QTest::addColumn<QImage>("frame");
    QTest::addColumn<bool>("drawn");
    // Whether the engine is still decoding: it has drawn its page for a
    // picture, and the picture not yet, so the view is waited for longer.
    QTest::addColumn<bool>("decoding");

    QImage background(320, 240, QImage::Format_RGB32);
    background.fill(QColor(14, 14, 14));
    QImage speckled = background;
    for (int x = 0; x < speckled.width(); x += 3)
        speckled.setPixelColor(x, x % speckled.height(), QColor(20, 8, 18));
    QImage picture = background;
    QPainter(&picture).fillRect(QRect(130, 90, 60, 60), Qt::yellow);
    QImage filled(320, 240, QImage::Format_RGB32);
    filled.fill(Qt::yellow);
    QPainter(&filled).fillRect(QRect(0, 0, 320, 120), Qt::blue);

    QImage uniform(320, 240, QImage::Format_RGB32);
    uniform.fill(QColor(90, 140, 220));

    // A new view's surface before the toolkit has rendered the engine's
    // frame at its size: its first, smaller image, empty and white, over the
    // page's background.
    QImage unrendered = background;
    QPainter(&unrendered).fillRect(QRect(0, 0, 100, 30), Qt::white);
    QImage white = background;
    QPainter(&white).fillRect(QRect(60, 40, 200, 160), Qt::white);

    QTest::newRow("no frame yet") << QImage() << false << false;
    QTest::newRow("surface not yet rendered at its size") << unrendered << false << false;
    QTest::newRow("white picture on the background, drawn at the bound") << white << false << false;
    QTest::newRow("background alone") << background << false << true;
    QTest::newRow("background, colours within a few steps") << speckled << false << true;
    QTest::newRow("picture on the background") << picture << true << false;
    QTest::newRow("picture filling the frame") << filled << true << false;
    QTest::newRow("picture of one colour filling the frame") << uniform << false << false;
}

void tst_FirstDraw::frameCarriesAPicture()
{
    QFETCH(QImage, frame);
    QFETCH(bool, drawn);
    QFETCH(bool, decoding);
    QCOMPARE(FirstDraw::isDrawn(FirstDraw::samples(frame)), drawn);
    QCOMPARE(FirstDraw::isBackgroundAlone(FirstDraw::samples(frame)), decoding);
}

void tst_FirstDraw::partsStillComingAreTold_data()
{
    QTest::addColumn<QImage>("earlier");
    QTest::addColumn<QImage>("later");
    QTest::addColumn<bool>("same");

    QImage background(320, 240, QImage::Format_RGB32);
    background.fill(QColor(14, 14, 14));
    QImage top = background;
    QPainter(&top).fillRect(QRect(0, 0, 320, 120), Qt::blue);
    QImage whole = top;
    QPainter(&whole).fillRect(QRect(0, 120, 320, 120), Qt::yellow);
    QImage nearly = top;
    QPainter(&nearly).fillRect(QRect(0, 120, 320, 120), QColor(250, 251, 5));

    QTest::newRow("top band, then the whole picture") << top << whole << false;
    QTest::newRow("the whole picture twice") << whole << whole << true;
    QTest::newRow("the whole picture, a few steps off") << whole << nearly << true;
    QTest::newRow("no frame before") << QImage() << whole << false;
}

void tst_FirstDraw::partsStillComingAreTold()
{
    QFETCH(QImage, earlier);
    QFETCH(QImage, later);
    QFETCH(bool, same);
    QCOMPARE(FirstDraw::same(FirstDraw::samples(earlier), FirstDraw::samples(later)), same);
}

QTEST_GUILESS_MAIN(tst_FirstDraw)
#include "tst_firstdraw.moc"
