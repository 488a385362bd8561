/*
 * Runs window sizes through the static layout rule and compares the plan's optional results with a
 * table. An absent value is read as -1, so one integer column can hold either a size or a skipped
 * step.
 */
#include "app/layoutrule.h"

#include <QTest>

class tst_LayoutRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
};

void tst_LayoutRule::plan_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("addressWidth"); // -1: step skipped
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<int>("viewHeight");

    QTest::newRow("restored design size") << 4680 << 3195 << 3680 << 4680 << 2880;
    QTest::newRow("full HD") << 28800 << 15000 << 27800 << 28800 << 14685;
    // Here 1000 - 1000 leaves a width of 0, which still counts as a size; one less and the step is
    // skipped.
    QTest::newRow("exactly 1000 wide") << 1000 << 3195 << 0 << 1000 << 2880;
    QTest::newRow("narrower than 1000") << 999 << 3195 << -1 << 999 << 2880;
    // 300 - 315 is negative, so only the height is skipped.
    QTest::newRow("lower than the strip") << 4680 << 300 << 3680 << 4680 << -1;
    QTest::newRow("minimised") << 0 << 0 << -1 << 0 << -1;
}

void tst_LayoutRule::plan()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, addressWidth);
    QFETCH(int, viewWidth);
    QFETCH(int, viewHeight);

    const LayoutPlan plan = LayoutRule::plan(width, height);
    QCOMPARE(plan.addressWidth.value_or(-1), addressWidth);
    QCOMPARE(plan.viewWidth.value_or(-1), viewWidth);
    QCOMPARE(plan.viewHeight.value_or(-1), viewHeight);
}

QTEST_APPLESS_MAIN(tst_LayoutRule)
#include "tst_layoutrule.moc"
