// The wait every harness goes through: it tells whether a condition came to
// hold in time, also one that held for a moment only.

#include "bench/boundedwait.h"

#include <QTest>

class tst_BoundedWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conditionSeenOnceCounts();
    void conditionNeverMetTimesOut();
};

void tst_BoundedWait::conditionSeenOnceCounts()
{
    // Like a caption that names the picture, then says "Working..." for a
    // moment before its final title: it held when it was looked at.
    int looks = 0;
    const auto momentary = [&looks] { return ++looks == 3; };
    QVERIFY(BoundedWait::until(momentary, 2000));
}

void tst_BoundedWait::conditionNeverMetTimesOut()
{
    QVERIFY(!BoundedWait::until([] { return false; }, 50));
}

QTEST_GUILESS_MAIN(tst_BoundedWait)

#include "tst_boundedwait.moc"
