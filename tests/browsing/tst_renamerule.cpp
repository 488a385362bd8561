/*
 * Checks the path a renamed file gets: the given folder, then the answer as typed, then the last
 * four characters of the old path, whether or not they are an extension.
 */
#include "browsing/renamerule.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_RenameRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newPath_data();
    void newPath();
};

void tst_RenameRule::newPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("oldPath");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dot and three letters") << u"/p/"_s << u"/p/a.jpg"_s << u"b"_s << u"/p/b.jpg"_s;
    // The last four characters are jpeg, without the dot, so b gives bjpeg.
    QTest::newRow("four-letter extension loses its dot")
        << u"/p/"_s << u"/p/photo.jpeg"_s << u"b"_s << u"/p/bjpeg"_s;
    // README keeps its last four characters, ADME, behind the b.
    QTest::newRow("no extension") << u"/p/"_s << u"/p/README"_s << u"b"_s << u"/p/bADME"_s;
    QTest::newRow("answer kept as typed")
        << u"/p/"_s << u"/p/a.jpg"_s << u" My Pic. "_s << u"/p/ My Pic. .jpg"_s;
    QTest::newRow("separator names a sub-folder")
        << u"/p/"_s << u"/p/a.jpg"_s << u"sub/b"_s << u"/p/sub/b.jpg"_s;
    // Only two characters are there to take, so all of ab follows the answer.
    QTest::newRow("path shorter than four") << u""_s << u"ab"_s << u"b"_s << u"bab"_s;
    QTest::newRow("the folder is the cursor's, not the old path's")
        << u"/q/"_s << u"/p/sub/a.jpg"_s << u"b"_s << u"/q/b.jpg"_s;
    // U+1F600 is two UTF-16 units; it counts as one character and is never cut.
    QTest::newRow("character beyond the BMP kept whole")
        << u"/p/"_s << u"/p/x\U0001F600png"_s << u"b"_s << u"/p/b\U0001F600png"_s;
    // Four characters are eight units here, and all eight are kept.
    QTest::newRow("four such characters")
        << u"/p/"_s << u"/p/\U0001F600\U0001F601\U0001F602\U0001F603"_s << u"b"_s
        << u"/p/b\U0001F600\U0001F601\U0001F602\U0001F603"_s;
}

void tst_RenameRule::newPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, oldPath);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    QCOMPARE(RenameRule::newPath(folder, oldPath, answer), expected);
}

QTEST_APPLESS_MAIN(tst_RenameRule)
#include "tst_renamerule.moc"
