/*
 * Pins the order that AddressHistory keeps: append adds at the end, moveToTop puts an address
 * first and drops its older copy, and the others keep their order. The data rows share one test
 * that fills a history, visits addresses and compares the result. Two more tests read the list
 * through its model interface and at a size past a signed 16-bit index.
 */
#include "app/addresshistory.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_AddressHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moveToTop_data();
    void moveToTop();
    void modelFollowsTheEntries();
    void passesTheSixteenBitRange();
};

void tst_AddressHistory::moveToTop_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("start-up entry reached")
        << QStringList{u"about:blank"_s} << QStringList{u"about:blank"_s}
        << QStringList{u"about:blank"_s};
    QTest::newRow("A B A") << QStringList{} << QStringList{u"A"_s, u"B"_s, u"A"_s}
                           << QStringList{u"A"_s, u"B"_s};
    // append fills from the top down, so the list starts as C, B, A. Visiting A gives A, C, B;
    // swapping A with C would give A, B, C.
    QTest::newRow("old entry moves up, others keep order")
        << QStringList{u"C"_s, u"B"_s, u"A"_s} << QStringList{u"A"_s}
        << QStringList{u"A"_s, u"C"_s, u"B"_s};
    // Addresses match by exact text, so two that differ only in case are two entries.
    QTest::newRow("case differs") << QStringList{}
                                  << QStringList{u"file:///a.png"_s, u"file:///A.png"_s}
                                  << QStringList{u"file:///A.png"_s, u"file:///a.png"_s};
    QTest::newRow("slashes differ")
        << QStringList{} << QStringList{u"file:///x/a"_s, u"file:///x\\a"_s}
        << QStringList{u"file:///x\\a"_s, u"file:///x/a"_s};
    QTest::newRow("no trimming") << QStringList{} << QStringList{u"a"_s, u" a"_s}
                                 << QStringList{u" a"_s, u"a"_s};
    // Repeated reports of the top entry must leave one P, not four.
    QTest::newRow("frames report the same page")
        << QStringList{u"P"_s} << QStringList{u"P"_s, u"P"_s, u"P"_s} << QStringList{u"P"_s};
}

void tst_AddressHistory::moveToTop()
{
    QFETCH(QStringList, start);
    QFETCH(QStringList, visits);
    QFETCH(QStringList, expected);

    AddressHistory history;
    for (const QString &entry : std::as_const(start))
        history.append(entry);
    for (const QString &location : std::as_const(visits))
        history.moveToTop(location);
    QCOMPARE(history.entries(), expected);
}

void tst_AddressHistory::modelFollowsTheEntries()
{
    AddressHistory history;
    history.append(u"one"_s);
    history.moveToTop(u"two"_s);
    history.moveToTop(u"one"_s);
    QCOMPARE(history.rowCount(), 2);
    QCOMPARE(history.data(history.index(0)).toString(), u"one"_s);
    QCOMPARE(history.data(history.index(1)).toString(), u"two"_s);
    // Two entries have rows 0 and 1, so row 2 is out of range and gives an invalid value.
    QVERIFY(!history.data(history.index(2)).isValid());
    QCOMPARE(history.find(u"two"_s), 1);
    QCOMPARE(history.find(u"three"_s), -1);
}

void tst_AddressHistory::passesTheSixteenBitRange()
{
    // A slide show through a big folder adds an entry per picture; nothing caps it.
    AddressHistory history;
    // Above 32767, so a signed 16-bit row or count would overflow.
    const int count = 40000;
    for (int i = 0; i < count; ++i)
        history.append(QString::number(i));
    history.moveToTop(u"new"_s);
    QCOMPARE(history.size(), count + 1);
    QCOMPARE(history.entry(0), u"new"_s);
    // Moves the very last entry past 40000 others: the size stays 40001, and 39998 is now last, at
    // index 40000.
    history.moveToTop(QString::number(count - 1));
    QCOMPARE(history.size(), count + 1);
    QCOMPARE(history.entry(0), QString::number(count - 1));
    QCOMPARE(history.entry(1), u"new"_s);
    QCOMPARE(history.entry(count), QString::number(count - 2));
}

QTEST_GUILESS_MAIN(tst_AddressHistory)
#include "tst_addresshistory.moc"
