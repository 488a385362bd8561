/*
 * Checks which point size the font search settles on, using a predicate that accepts candidates up
 * to a limit set by each data row.
 */
#include "platform/ui/designfont.h"
#include "support/desktopfont.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_DesignFont : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largestSizeThatFits_data();
    void largestSizeThatFits();
};

void tst_DesignFont::largestSizeThatFits_data()
{
    QTest::addColumn<double>("fitsUpTo");
    QTest::addColumn<double>("expected");
    QTest::newRow("the design's size fits") << 12.0 << 8.0;
    QTest::newRow("half a point less") << 7.5 << 7.5;
    QTest::newRow("between half points") << 7.2 << 7.0;
    QTest::newRow("only the smallest") << 6.0 << 6.0;
    // The predicate refuses every candidate here, yet a 6 point font must still come back.
    QTest::newRow("nothing fits") << 0.0 << 6.0;
}

void tst_DesignFont::largestSizeThatFits()
{
    QFETCH(double, fitsUpTo);
    QFETCH(double, expected);
    const DesktopFont desktop(u"DejaVu Sans"_s, 10);
    QList<double> tried;
    // With a limit of 7.2 the predicate would refuse 8.0 and 7.5 but accept 7.0, the size
    // expected.
    const QFont font = DesignFont::fitted([&](const QFont &candidate) {
        tried.append(candidate.pointSizeF());
        return candidate.pointSizeF() <= fitsUpTo;
    });
    QCOMPARE(font.pointSizeF(), expected);
    QCOMPARE(font.family(), u"DejaVu Sans"_s);
    // The search starts at 8 points, whatever the 10 given to the desktop font.
    QCOMPARE(tried.first(), 8.0);
}

QTEST_MAIN(tst_DesignFont)
#include "tst_designfont.moc"
