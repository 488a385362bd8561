#include "platform/decode/picturepage.h"

#include <QTest>

// Where the engine draws a picture in its page for it. The rows are the
// engine's own layouts, read from its frames in a view of 801 x 603: any
// pixel off here is a picture that jumps when the engine's drawing takes
// over from one made to look like it.
class tst_PicturePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
};

void tst_PicturePage::placement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRect>("expected");

    const QSize view(801, 603);
    // Fits: its own size, centred, a half pixel rounded towards the end.
    QTest::newRow("small, odd margins")
        << QSize(300, 200) << view << 1.0 << QRect(251, 202, 300, 200);
    QTest::newRow("small, even margins")
        << QSize(301, 201) << view << 1.0 << QRect(250, 201, 301, 201);
    QTest::newRow("just fits") << QSize(800, 600) << view << 1.0 << QRect(1, 2, 800, 600);
    // Shrunk by the smaller of the two scales, each side cut to a whole pixel.
    QTest::newRow("a little too large") << QSize(802, 604) << view << 1.0 << QRect(1, 0, 800, 603);
    QTest::newRow("twice as large") << QSize(1600, 1200) << view << 1.0 << QRect(0, 2, 801, 600);
    // 801 / 3000 in single precision times 3000 falls just short of 801.
    QTest::newRow("wide") << QSize(3000, 1000) << view << 1.0 << QRect(1, 168, 800, 267);
    QTest::newRow("tall") << QSize(1000, 3000) << view << 1.0 << QRect(300, 0, 201, 603);
    QTest::newRow("odd sizes") << QSize(2049, 1537) << view << 1.0 << QRect(0, 2, 801, 600);
    QTest::newRow("square") << QSize(4096, 4096) << view << 1.0 << QRect(99, 0, 603, 603);
    QTest::newRow("full HD") << QSize(1920, 1080) << view << 1.0 << QRect(0, 77, 801, 450);
    QTest::newRow("wider by two") << QSize(803, 603) << view << 1.0 << QRect(0, 1, 801, 601);
    QTest::newRow("taller by two") << QSize(801, 605) << view << 1.0 << QRect(2, 0, 798, 603);
    QTest::newRow("one side larger") << QSize(999, 1001) << view << 1.0 << QRect(100, 0, 601, 603);
    // On a dense screen the layout is the same, snapped to device pixels.
    QTest::newRow("twice as dense") << QSize(300, 200) << view << 2.0 << QRect(501, 403, 600, 400);
    QTest::newRow("empty picture") << QSize(0, 10) << view << 1.0 << QRect();
    QTest::newRow("empty view") << QSize(10, 10) << QSize(0, 0) << 1.0 << QRect();
}

void tst_PicturePage::placement()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, view);
    QFETCH(qreal, ratio);
    QFETCH(QRect, expected);
    QCOMPARE(PicturePage::placement(picture, view, ratio), expected);
}

QTEST_APPLESS_MAIN(tst_PicturePage)

#include "tst_picturepage.moc"
