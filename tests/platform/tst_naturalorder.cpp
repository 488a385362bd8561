/*
 * Checks a file-name sort that compares runs of digits by value and letters without case, then
 * breaks ties so that names equal by those rules still get a fixed order. The lists are sorted in
 * place and compared whole.
 */
#include "platform/files/naturalorder.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_NaturalOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsLikeAFileManager_data();
    void sortsLikeAFileManager();
    void sameNamesAlwaysGiveTheSameOrder();
};

void tst_NaturalOrder::sortsLikeAFileManager_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("numbers by value") << QStringList{u"img10.png"_s, u"img2.png"_s, u"img1.png"_s}
                                      << QStringList{u"img1.png"_s, u"img2.png"_s, u"img10.png"_s};
    QTest::newRow("case ignored") << QStringList{u"b.jpg"_s, u"A.jpg"_s, u"a2.jpg"_s}
                                  << QStringList{u"A.jpg"_s, u"a2.jpg"_s, u"b.jpg"_s};
    // 02 and 2 are both worth 2, so the spelling without the zero goes first, and both stay ahead
    // of x3.
    QTest::newRow("leading zeros tie-break") << QStringList{u"x02"_s, u"x2"_s, u"x1"_s, u"x3"_s}
                                             << QStringList{u"x1"_s, u"x2"_s, u"x02"_s, u"x3"_s};
    // 21 digits do not fit in a 64-bit integer, so the value can't come from a plain conversion.
    QTest::newRow("long numbers") << QStringList{u"p123456789012345678902"_s, u"p99"_s}
                                  << QStringList{u"p99"_s, u"p123456789012345678902"_s};
    QTest::newRow("prefix first") << QStringList{u"photo-1"_s, u"photo"_s}
                                  << QStringList{u"photo"_s, u"photo-1"_s};
    QTest::newRow("digits before letters")
        << QStringList{u"a"_s, u"1"_s} << QStringList{u"1"_s, u"a"_s};
}

void tst_NaturalOrder::sortsLikeAFileManager()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    NaturalOrder::sort(names);
    QCOMPARE(names, expected);
}

void tst_NaturalOrder::sameNamesAlwaysGiveTheSameOrder()
{
    // Names that differ only in case must still get one fixed order.
    QStringList first{u"Photo.jpg"_s, u"photo.jpg"_s, u"PHOTO.jpg"_s};
    QStringList second{u"photo.jpg"_s, u"PHOTO.jpg"_s, u"Photo.jpg"_s};
    NaturalOrder::sort(first);
    NaturalOrder::sort(second);
    // A stable sort that only ignored case would leave each list in its own input order.
    QCOMPARE(first, second);
    // Capitals have lower code values, so P comes before p. The extra parentheses keep the commas
    // in the braces from splitting the macro's arguments.
    QCOMPARE(first, (QStringList{u"PHOTO.jpg"_s, u"Photo.jpg"_s, u"photo.jpg"_s}));
}

QTEST_GUILESS_MAIN(tst_NaturalOrder)
#include "tst_naturalorder.moc"
