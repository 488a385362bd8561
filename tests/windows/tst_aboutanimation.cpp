/*
 * Checks the arithmetic behind the About window's animation without opening a window: the text
 * colour for a step, the place of the two lines, and the label's swing from side to side. The
 * swing is tested first tick by tick at its ends, then as a loop that feeds the returned position
 * and direction into the next tick, as the caller of Swing::tick has to do.
 */
#include "windows/aboutanimation.h"
#include "windows/swing.h"

#include <QTest>

class tst_AboutAnimation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourTable_data();
    void colourTable();
    void linesInTheDesignedWindow();
    void swingTurnsPastEachEnd_data();
    void swingTurnsPastEachEnd();
    void swingRunsBetween30And360();
};

void tst_AboutAnimation::colourTable_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QColor>("colour");
    // Blue is half the step, with halves rounded to the even neighbour: 21 gives 10.5 and so 10,
    // 23 gives 11.5 and so 12, 255 gives 127.5 and so 128.
    QTest::newRow("first") << 20 << QColor(20, 20, 10);
    QTest::newRow("half goes down to even") << 21 << QColor(21, 21, 10);
    QTest::newRow("even") << 22 << QColor(22, 22, 11);
    QTest::newRow("half goes up to even") << 23 << QColor(23, 23, 12);
    QTest::newRow("last") << 255 << QColor(255, 255, 128);
}

void tst_AboutAnimation::colourTable()
{
    QFETCH(int, step);
    QFETCH(QColor, colour);
    QCOMPARE(AboutAnimation::textColour(step), colour);
}

void tst_AboutAnimation::linesInTheDesignedWindow()
{
    const AboutAnimation::LinePlacement place =
        AboutAnimation::placeLines(QSizeF(471, 372), QSizeF(200, 20), QSizeF(150, 22));
    // Both lines are centred on 188.4, which is 0.4 of the width 471. The first ends at 248, two
    // thirds of 372; the second starts at 248 - 22 + 30 = 256.
    QCOMPARE(place.first, QPointF(188.4 - 100, 248 - 20));
    QCOMPARE(place.second, QPointF(188.4 - 75, 248 - 22 + 30));
}

void tst_AboutAnimation::swingTurnsPastEachEnd_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("movingLeft");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("turns");
    QTest::newRow("50 moves on to 40") << 50 << true << 40 << false;
    QTest::newRow("40 moves on to 30, then turns") << 40 << true << 30 << true;
    QTest::newRow("340 moves on to 350") << 340 << false << 350 << false;
    QTest::newRow("350 moves on to 360, then turns") << 350 << false << 360 << true;
}

void tst_AboutAnimation::swingTurnsPastEachEnd()
{
    QFETCH(int, left);
    QFETCH(bool, movingLeft);
    QFETCH(int, after);
    QFETCH(bool, turns);
    const Swing::Direction direction =
        movingLeft ? Swing::Direction::Left : Swing::Direction::Right;
    const Swing::Step step = Swing::tick(left, direction);
    QCOMPARE(step.left, after);
    // The turn shows in the direction for the next tick; the step that reaches the end still moves
    // the old way.
    QCOMPARE(step.next != direction, turns);
}

void tst_AboutAnimation::swingRunsBetween30And360()
{
    // From the design place, 360 pixels, one full swing and back.
    int left = 360;
    Swing::Direction direction = Swing::Direction::Left;
    QList<int> turns;
    int ticks = 0;
    // The bound of 1000 ends the loop should the label never turn.
    while (turns.size() < 2 && ticks < 1000) {
        const Swing::Step step = Swing::tick(left, direction);
        left = step.left;
        ++ticks;
        if (step.next != direction) {
            turns.append(ticks);
            QCOMPARE(left, turns.size() == 1 ? 30 : 360);
        }
        direction = step.next;
    }
    // From 360 to 30 is 330 pixels, 33 ticks of 10, and the way back takes as many: 33 + 33 = 66.
    QCOMPARE(turns, (QList<int>{33, 66}));
}

QTEST_APPLESS_MAIN(tst_AboutAnimation)
#include "tst_aboutanimation.moc"
