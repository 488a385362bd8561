#include "browsing/shownfile.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Delete may take the cursor's file only once the window has shown it since
// the step that named it, whatever the user asks for afterwards.
class tst_ShownFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheScreen_data();
    void followsTheScreen();
};

void tst_ShownFile::followsTheScreen_data()
{
    // Each letter an event: s a step, l the user's own address, + the
    // window's latest request on screen from now on, - not on screen.
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("shown");

    QTest::newRow("nothing stepped yet") << u""_s << true;
    QTest::newRow("step not on screen yet") << u"-s"_s << false;
    QTest::newRow("step on screen") << u"-s+"_s << true;
    QTest::newRow("on screen, then a step away") << u"-s+-s"_s << false;
    QTest::newRow("left once on screen") << u"-s+l-"_s << true;
    QTest::newRow("left before on screen") << u"-sl+"_s << false;
    QTest::newRow("a step after leaving") << u"-s+l-s"_s << false;
    QTest::newRow("a step after leaving, on screen") << u"-s+l-s+"_s << true;
}

void tst_ShownFile::followsTheScreen()
{
    QFETCH(QString, events);
    QFETCH(bool, shown);
    bool onScreen = true;
    ShownFile file([&onScreen] { return onScreen; });
    for (const QChar event : events) {
        if (event == u's')
            file.stepped();
        else if (event == u'l')
            file.left();
        else
            onScreen = event == u'+';
    }
    QCOMPARE(file.shown(), shown);
}

QTEST_GUILESS_MAIN(tst_ShownFile)
#include "tst_shownfile.moc"
