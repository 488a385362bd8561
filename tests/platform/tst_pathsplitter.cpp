/*
 * Checks how a path is split at its last separator into folder and name, both read back after
 * setFileName.
 */
#include "platform/files/pathsplitter.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_PathSplitter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splits_data();
    void splits();
};

void tst_PathSplitter::splits_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("full path") << u"/pics/a.jpg"_s << u"/pics"_s << u"a.jpg"_s;
    // The root keeps its slash, since an empty folder would read as no folder at all.
    QTest::newRow("in the root folder") << u"/a.jpg"_s << u"/"_s << u"a.jpg"_s;
    // Null and empty strings compare equal in QCOMPARE, so this row accepts either.
    QTest::newRow("no folder") << u"a.jpg"_s << QString() << u"a.jpg"_s;
    QTest::newRow("folder only") << u"/pics/"_s << u"/pics"_s << QString();
    // Both slashes go, so the folder reads the same as with one.
    QTest::newRow("doubled separator") << u"/pics//a.jpg"_s << u"/pics"_s << u"a.jpg"_s;
    QTest::newRow("doubled at the root") << u"//a.jpg"_s << u"/"_s << u"a.jpg"_s;
}

void tst_PathSplitter::splits()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);

    PathSplitter splitter;
    splitter.setFileName(path);
    QCOMPARE(splitter.Path(), folder);
    QCOMPARE(splitter.FileName(), name);
}

QTEST_APPLESS_MAIN(tst_PathSplitter)
#include "tst_pathsplitter.moc"
