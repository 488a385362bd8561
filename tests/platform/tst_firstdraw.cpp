#include "platform/web/firstdraw.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

// When a frame of a view just shown counts as carrying its picture: not
// while it is of one colour, the page's background before the picture is
// decoded.
class tst_FirstDraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameCarriesAPicture_data();
    void frameCarriesAPicture();
};

void tst_FirstDraw::frameCarriesAPicture_data()
{
    QTest::addColumn<QImage>("frame");
    QTest::addColumn<bool>("drawn");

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

    QTest::newRow("no frame yet") << QImage() << false;
    QTest::newRow("background alone") << background << false;
    QTest::newRow("background, colours within a few steps") << speckled << false;
    QTest::newRow("picture on the background") << picture << true;
    QTest::newRow("picture filling the frame") << filled << true;
}

void tst_FirstDraw::frameCarriesAPicture()
{
    QFETCH(QImage, frame);
    QFETCH(bool, drawn);
    QCOMPARE(FirstDraw::isDrawn(frame), drawn);
}

QTEST_GUILESS_MAIN(tst_FirstDraw)
#include "tst_firstdraw.moc"
