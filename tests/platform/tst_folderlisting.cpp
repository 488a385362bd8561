/*
 * Checks which entries of a folder FolderListing shows, in what order, and when it reads the disk.
 * setPath and Refresh take a snapshot that ListCount and List then answer from, so a change on
 * disk stays unseen until the next Refresh. Positions outside the snapshot give an empty name, not
 * an error.
 */
#include "platform/files/folderlisting.h"
#include "support/folderfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_FolderListing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsOnlyPlainFilesInNaturalOrder();
    void readsOnlyWhenSetOrRefreshed();
    void positionsOutsideGiveTheEmptyName_data();
    void positionsOutsideGiveTheEmptyName();
    void missingFolderListsNothing();

private:
    static void touch(const QString &path)
    {
        QFile file(path);
        // On failure QVERIFY returns from touch alone: the test is marked as failed, but its
        // caller runs on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
};

void tst_FolderListing::listsOnlyPlainFilesInNaturalOrder()
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    touch(root + u"img10.png"_s);
    touch(root + u"img2.png"_s);
    touch(root + u"notes.txt"_s);
    touch(root + u".hidden.png"_s);
    QVERIFY(QDir(root).mkdir(u"sub"_s));
    QVERIFY(QFile::link(root + u"img2.png"_s, root + u"link-to-file"_s));
    QVERIFY(QFile::link(root + u"sub"_s, root + u"link-to-folder"_s));
    QVERIFY(QFile::link(root + u"gone"_s, root + u"dangling"_s));
    QVERIFY(FolderFixture::NoFile(QFile::encodeName(root + u"pipe"_s), u"fifo"_s).made());
    QVERIFY(QFile::link(root + u"pipe"_s, root + u"link-to-pipe"_s));
    const FolderFixture::NoFile socket(QFile::encodeName(root + u"socket"_s), u"socket"_s);
    QVERIFY(socket.made());

    FolderListing listing;
    listing.setPath(dir.path());
    QCOMPARE(listing.Path(), dir.path());
    // Eleven entries were made and four count: the three visible plain files and the link that
    // leads to one. The hidden file, the folder, the fifo, the socket, the dangling link and the
    // links to the folder and the fifo are left out.
    QCOMPARE(listing.ListCount(), 4);
    // Natural order compares the digits as numbers, 2 before 10; by characters alone img10.png
    // would come first.
    QCOMPARE(listing.List(0), u"img2.png"_s);
    QCOMPARE(listing.List(1), u"img10.png"_s);
    QCOMPARE(listing.List(2), u"link-to-file"_s);
    QCOMPARE(listing.List(3), u"notes.txt"_s);
}

void tst_FolderListing::readsOnlyWhenSetOrRefreshed()
{
    QTemporaryDir dir;
    touch(dir.filePath(u"a"_s));
    FolderListing listing;
    listing.setPath(dir.path());
    touch(dir.filePath(u"b"_s));
    QCOMPARE(listing.ListCount(), 1);
    listing.Refresh();
    QCOMPARE(listing.ListCount(), 2);
    // Once a is gone and the folder is read again, b moves up from position 1 to 0, so a position
    // holds only until the next Refresh.
    QVERIFY(QFile::remove(dir.filePath(u"a"_s)));
    listing.Refresh();
    QCOMPARE(listing.ListCount(), 1);
    QCOMPARE(listing.List(0), u"b"_s);
}

void tst_FolderListing::positionsOutsideGiveTheEmptyName_data()
{
    QTest::addColumn<qint64>("index");
    QTest::newRow("-1") << qint64(-1);
    // The folder holds a and b at positions 0 and 1, so 2 is the first one past the end.
    QTest::newRow("count") << qint64(2);
    QTest::newRow("past 16 bits") << qint64(40000);
    QTest::newRow("far below") << qint64(-70000);
}

void tst_FolderListing::positionsOutsideGiveTheEmptyName()
{
    QFETCH(qint64, index);
    QTemporaryDir dir;
    touch(dir.filePath(u"a"_s));
    touch(dir.filePath(u"b"_s));
    FolderListing listing;
    listing.setPath(dir.path());
    // QString compares a null and an empty string as equal, so either passes.
    QCOMPARE(listing.List(index), QString());
}

void tst_FolderListing::missingFolderListsNothing()
{
    FolderListing listing;
    listing.setPath(u"/no/such/folder/anywhere"_s);
    QCOMPARE(listing.ListCount(), 0);
    QCOMPARE(listing.List(0), QString());
}

QTEST_GUILESS_MAIN(tst_FolderListing)
#include "tst_folderlisting.moc"
