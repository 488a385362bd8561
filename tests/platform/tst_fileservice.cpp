/*
 * Checks what DeleteFile removes, what it refuses and what it leaves behind. Each test builds its
 * own temporary folder, calls the service and then looks at the disk as well as at the Result,
 * since a refusal must also leave the entry in place. The second argument forces the deletion of a
 * read-only file, but not of a folder or a fifo.
 */
#include "platform/files/fileservice.h"
#include "support/boundedcall.h"
#include "support/folderfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class tst_FileService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deletesAFile();
    void readOnlyIsRefusedUnlessForced();
    void refusesWhatIsNoFile_data();
    void refusesWhatIsNoFile();
    void removesALinkNotItsTarget();

private:
    // The file is closed when it goes out of scope, so its content is written before the caller
    // acts on the returned path.
    static QString makeFile(const QTemporaryDir &dir, const QString &name)
    {
        QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("data");
        return path;
    }
};

void tst_FileService::deletesAFile()
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, u"a.jpg"_s);
    FileService files;
    QVERIFY(files.DeleteFile(path, false).ok());
    QVERIFY(!QFile::exists(path));
    const FileService::Result again = files.DeleteFile(path, false);
    QVERIFY(!again.ok());
    QVERIFY(!again.reason.isEmpty());
}

void tst_FileService::readOnlyIsRefusedUnlessForced()
{
    // Decided from the permission bits, so it holds for the superuser too.
    QTemporaryDir dir;
    const QString path = makeFile(dir, u"locked.jpg"_s);
    // Mode 0444 clears every write bit. POSIX lets a file be unlinked by the rights on its folder,
    // so the refusal has to come from DeleteFile itself.
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
    FileService files;
    const FileService::Result refused = files.DeleteFile(path, false);
    QVERIFY(!refused.ok());
    QVERIFY(refused.reason.contains(u"read-only"_s));
    QVERIFY(QFile::exists(path));
    QVERIFY(files.DeleteFile(path, true).ok());
    QVERIFY(!QFile::exists(path));
}

void tst_FileService::refusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("folder with prefix slash") << u"folder/"_s;
    QTest::newRow("fifo") << u"fifo"_s;
}

void tst_FileService::refusesWhatIsNoFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"thing"_s);
    // Both folder rows make the same folder: "folder/" is cut to "folder" here, and its slash only
    // returns in target below.
    QVERIFY(FolderFixture::NoFile(QFile::encodeName(path),
                                  kind.startsWith(u"folder"_s) ? u"folder"_s : kind)
                .made());
    FileService files;
    const QString target = kind.endsWith(u'/') ? path + u'/' : path;
    FileService::Result deleted;
    FileService::Result recycled;
    // Opening a fifo can block until its other end is opened, so both calls run under a time
    // bound. The results are declared outside to be checked afterwards.
    returnsWithin(HangBound, "Delete", [&] {
        deleted = files.DeleteFile(target, false);
        recycled = files.DeleteFile(target, true);
    });
    QVERIFY(!deleted.ok());
    QVERIFY(!recycled.ok());
    QVERIFY(QFileInfo::exists(path));
}

void tst_FileService::removesALinkNotItsTarget()
{
    QTemporaryDir dir;
    const QString target = makeFile(dir, u"target.jpg"_s);
    const QString link = dir.filePath(u"link.jpg"_s);
    QVERIFY(QFile::link(target, link));
    FileService files;
    QVERIFY(files.DeleteFile(link, false).ok());
    // QFile::exists follows links and would answer for the target; isSymLink looks at the entry
    // itself.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(QFile::exists(target));
}

QTEST_GUILESS_MAIN(tst_FileService)
#include "tst_fileservice.moc"
