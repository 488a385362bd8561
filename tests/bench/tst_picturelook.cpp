// How the benchmarks tell a photograph on the screen: where the picture is
// drawn, which patches of a frame match it, and when two pictures could be
// taken for each other.

#include "bench/picturelook.h"

#include <QPainter>
#include <QTest>

namespace {

// A picture with detail in every part: a gradient across, quadrants of their
// own colours, and fine stripes that only an average tells apart.
QImage photograph(QSize size, int shift = 0)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool right = x >= size.width() / 2;
            const bool lower = y >= size.height() / 2;
            const int stripe = (x / 2) % 2 ? 30 : 0;
            image.setPixel(x, y,
                           qRgb(qBound(0, 255 * x / size.width() + shift, 255),
                                right ? 200 - stripe : 40 + stripe, lower ? 220 : 60));
        }
    }
    return image;
}

// What a viewer shows: the picture shrunk to fit and centred on a dark
// background, with only its top rows drawn when drawnRows is set.
QImage frame(const QImage &picture, const PictureLook &look, QSize surface, int drawnRows = -1)
{
    QImage shown(surface, QImage::Format_RGB32);
    shown.fill(QColor(14, 14, 14));
    const QRect drawn = look.drawnRect(surface);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (drawnRows >= 0)
        painter.setClipRect(QRect(drawn.topLeft(), QSize(drawn.width(), drawnRows)));
    painter.drawImage(drawn, picture);
    return shown;
}

PictureLook::Patches compare(const PictureLook &look, const QImage &shown)
{
    return look.compare(shown.size(),
                        [&shown](QRect rect) { return PictureLook::averageOf(shown, rect); });
}

} // namespace

class tst_PictureLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawnShrunkToFitAndCentred_data();
    void drawnShrunkToFitAndCentred();
    void frameOfThePictureMatchesWhole_data();
    void frameOfThePictureMatchesWhole();
    void pictureDrawnInBandsMatchesInPart();
    void nearCopyIsNotDistinct();
    void textKeepsTheLook();
};

void tst_PictureLook::drawnShrunkToFitAndCentred_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("square, taller than the view")
        << QSize(4096, 4096) << QSize(1920, 1040) << QRect(440, 0, 1040, 1040);
    QTest::newRow("wide, as wide as the screen")
        << QSize(1920, 1080) << QSize(1920, 1040) << QRect(35, 0, 1849, 1040);
    QTest::newRow("smaller than the view: never enlarged")
        << QSize(512, 512) << QSize(1920, 1080) << QRect(704, 284, 512, 512);
}

void tst_PictureLook::drawnShrunkToFitAndCentred()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, surface);
    QFETCH(QRect, drawn);
    const PictureLook look = PictureLook::of(photograph(picture / 16).scaled(picture));
    QCOMPARE(look.drawnRect(surface), drawn);
}

void tst_PictureLook::frameOfThePictureMatchesWhole_data()
{
    QTest::addColumn<QSize>("surface");
    QTest::newRow("shrunk by half") << QSize(400, 300);
    QTest::newRow("shrunk to a narrow window") << QSize(250, 500);
    QTest::newRow("as large as it is") << QSize(800, 600);
    QTest::newRow("in a larger window") << QSize(1200, 900);
}

void tst_PictureLook::frameOfThePictureMatchesWhole()
{
    QFETCH(QSize, surface);
    const QImage picture = photograph(QSize(800, 600));
    const PictureLook look = PictureLook::of(picture);
    QVERIFY(PictureLook::whole(compare(look, frame(picture, look, surface))));
    // Another picture on the same place does not pass for it.
    const QImage other = photograph(QSize(800, 600)).mirrored(true, true);
    QVERIFY(!PictureLook::whole(compare(look, frame(other, look, surface))));
}

void tst_PictureLook::pictureDrawnInBandsMatchesInPart()
{
    const QImage picture = photograph(QSize(800, 600));
    const PictureLook look = PictureLook::of(picture);
    const QSize surface(400, 300);
    // The top third of the picture drawn, the rest still background.
    const PictureLook::Patches patches = compare(look, frame(picture, look, surface, 100));
    QVERIFY(!PictureLook::whole(patches));
    QCOMPARE(patches.mid(0, 3), PictureLook::Patches({true, true, true}));
    QCOMPARE(patches.mid(6, 3), PictureLook::Patches({false, false, false}));
}

void tst_PictureLook::nearCopyIsNotDistinct()
{
    const PictureLook look = PictureLook::of(photograph(QSize(400, 300)));
    QVERIFY(!look.distinctFrom(PictureLook::of(photograph(QSize(400, 300), 6))));
    QVERIFY(look.distinctFrom(PictureLook::of(photograph(QSize(400, 300), 90))));
    QVERIFY(look.distinctFrom(PictureLook::of(photograph(QSize(400, 300)).mirrored(true, false))));
}

void tst_PictureLook::textKeepsTheLook()
{
    const QImage picture = photograph(QSize(800, 600));
    const PictureLook look = PictureLook::of(picture);
    const std::optional<PictureLook> read = PictureLook::fromText(look.toText());
    QVERIFY(read);
    QCOMPARE(read->drawnRect(QSize(400, 400)), look.drawnRect(QSize(400, 400)));
    QVERIFY(!read->distinctFrom(look));
    QVERIFY(PictureLook::whole(compare(*read, frame(picture, look, QSize(400, 300)))));
    QVERIFY(!PictureLook::fromText(QStringLiteral("800 600 14 0.1 0.5,0.5,10,20")));
    QVERIFY(!PictureLook::fromText(QStringLiteral("no look at all")));
}

QTEST_GUILESS_MAIN(tst_PictureLook)
#include "tst_picturelook.moc"
