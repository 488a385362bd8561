/*
 * Checks ReadAhead::hint from outside. For a path that is no regular file it has to come back
 * within a bound, and for a regular file it has to leave the bytes and the modification time as
 * they were.
 */
#include "platform/files/readahead.h"
#include "support/boundedcall.h"
#include "support/folderfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class tst_ReadAhead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesOverWhatIsNoFile_data();
    void passesOverWhatIsNoFile();
    void leavesAFileAsItWas();
};

void tst_ReadAhead::passesOverWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << u"fifo"_s;
    QTest::newRow("link to a fifo") << u"link"_s;
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("missing") << u"missing"_s;
}

void tst_ReadAhead::passesOverWhatIsNoFile()
{
    // Opening a FIFO to read blocks until a writer comes: a hint that opened
    // one would never return.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"pipe"_s);
    QVERIFY(FolderFixture::NoFile(QFile::encodeName(fifo), u"fifo"_s).made());
    // Stays the target in the row for a missing path, as nothing creates it; the other rows
    // replace it. The link row points at the FIFO, so it covers a path that becomes one only when
    // followed.
    QString target = dir.filePath(u"missing"_s);
    if (kind == u"fifo"_s)
        target = fifo;
    else if (kind == u"link"_s)
        QVERIFY(QFile::link(fifo, target = dir.filePath(u"link"_s)));
    else if (kind == u"folder"_s)
        target = dir.path();
    returnsWithin(HangBound, "The read-ahead hint", [&] { ReadAhead::hint(target); });
    // The hint must not remove or replace what it passes over.
    QVERIFY(QFileInfo::exists(fifo));
}

void tst_ReadAhead::leavesAFileAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.jpg"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("bytes");
    file.close();
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
    // Taken after the last write and the chmod, so that only the hint comes between the two
    // readings.
    const QDateTime modified = QFileInfo(path).lastModified();
    ReadAhead::hint(path);
    QFile reread(path);
    QVERIFY(reread.open(QIODevice::ReadOnly));
    QCOMPARE(reread.readAll(), QByteArray("bytes"));
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

QTEST_GUILESS_MAIN(tst_ReadAhead)
#include "tst_readahead.moc"
