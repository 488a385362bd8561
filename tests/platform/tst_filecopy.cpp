#include "platform/files/fileservice.h"
#include "support/boundedcall.h"
#include "support/folderfixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// The copy behind Rename, on real folders: what it refuses, what it keeps,
// and that it never writes into a file that already exists.
class tst_FileCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void copiesEveryByteWithModeAndTime();
    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void refusesTheSourceItself_data();
    void refusesTheSourceItself();
    void reportsAnExistingFileUnlessReplacing();
    void replacesByMovingANewFileIntoPlace();
    void refusesANameWithANul();

private:
    QString path(const QString &name) const { return dir_->filePath(name); }
    static struct stat statOf(const QString &path)
    {
        struct stat info = {};
        lstat(QFile::encodeName(path).constData(), &info);
        return info;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    FileService files_;
};

void tst_FileCopy::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void tst_FileCopy::copiesEveryByteWithModeAndTime()
{
    QVERIFY(FolderFixture::build(dir_->path(), {u"a.jpg=A"_s}));
    QVERIFY(FolderFixture::setMode(path(u"a.jpg"_s), 0640));
    const struct timespec times[2] = {{1'000'000'000, 250}, {1'200'000'000, 123'456'789}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path(u"a.jpg"_s)).constData(), times, 0), 0);

    const FileService::Result copied = files_.CopyFile(path(u"a.jpg"_s), path(u"b.jpg"_s), false);
    QVERIFY2(copied.ok(), qPrintable(copied.reason));
    QCOMPARE(FolderFixture::describe(dir_->path()), (QStringList{u"a.jpg=A"_s, u"b.jpg=A"_s}));
    const struct stat copy = statOf(path(u"b.jpg"_s));
    QCOMPARE(copy.st_mode & 07777, mode_t(0640));
    QCOMPARE(copy.st_mtim.tv_sec, times[1].tv_sec);
    QCOMPARE(copy.st_mtim.tv_nsec, times[1].tv_nsec);
}

void tst_FileCopy::refusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("kind");
    // A FIFO that were opened would block the copy for good: it must never be.
    QTest::newRow("fifo") << u"fifo"_s << u"fifo"_s;
    QTest::newRow("link to a fifo") << u"link"_s << u"fifo"_s;
    QTest::newRow("folder") << u"folder"_s << u"folder"_s;
    QTest::newRow("device") << u"/dev/null"_s << QString();
    QTest::newRow("missing") << u"missing.jpg"_s << QString();
}

void tst_FileCopy::refusesWhatIsNoRegularFile()
{
    QFETCH(QString, source);
    QFETCH(QString, kind);
    if (kind == u"fifo"_s)
        QVERIFY(FolderFixture::NoFile(QFile::encodeName(path(u"fifo"_s)), u"fifo"_s).made());
    if (kind == u"folder"_s)
        QVERIFY(FolderFixture::build(dir_->path(), {u"folder/"_s}));
    if (source == u"link"_s)
        QVERIFY(FolderFixture::build(dir_->path(), {u"link@fifo"_s}));
    const QStringList before = FolderFixture::describe(dir_->path());
    const QString from = source.startsWith(u'/') ? source : path(source);

    FileService::Result copied;
    returnsWithin(HangBound, "The copy",
                  [&] { copied = files_.CopyFile(from, path(u"b.jpg"_s), true); });
    QVERIFY(!copied.ok());
    QVERIFY(!copied.reason.isEmpty());
    QCOMPARE(FolderFixture::describe(dir_->path()), before);
}

void tst_FileCopy::refusesTheSourceItself_data()
{
    QTest::addColumn<QString>("destination");
    QTest::newRow("same path") << u"a.jpg"_s;
    QTest::newRow("same path spelled otherwise") << u"./sub/../a.jpg"_s;
    QTest::newRow("symbolic link") << u"l.jpg"_s;
    QTest::newRow("hard link") << u"h.jpg"_s;
}

void tst_FileCopy::refusesTheSourceItself()
{
    QFETCH(QString, destination);
    QVERIFY(FolderFixture::build(dir_->path(),
                                 {u"a.jpg=A"_s, u"sub/"_s, u"l.jpg@a.jpg"_s, u"h.jpg#a.jpg"_s}));
    const QStringList before = FolderFixture::describe(dir_->path());
    for (const bool overwrite : {false, true}) {
        const FileService::Result copied =
            files_.CopyFile(path(u"a.jpg"_s), path(destination), overwrite);
        QVERIFY(!copied.ok());
        QVERIFY(copied.outcome != FileService::Result::Outcome::DestinationTaken);
        QCOMPARE(FolderFixture::describe(dir_->path()), before);
    }
}

void tst_FileCopy::reportsAnExistingFileUnlessReplacing()
{
    QVERIFY(FolderFixture::build(dir_->path(), {u"a.jpg=A"_s, u"b.jpg=B"_s}));
    const FileService::Result kept = files_.CopyFile(path(u"a.jpg"_s), path(u"b.jpg"_s), false);
    QVERIFY(!kept.ok());
    QVERIFY(kept.outcome == FileService::Result::Outcome::DestinationTaken);
    QCOMPARE(FolderFixture::describe(dir_->path()), (QStringList{u"a.jpg=A"_s, u"b.jpg=B"_s}));

    // A read-only file is not replaced, as a delete without force would not remove it.
    QVERIFY(FolderFixture::setMode(path(u"b.jpg"_s), 0444));
    const FileService::Result locked = files_.CopyFile(path(u"a.jpg"_s), path(u"b.jpg"_s), true);
    QVERIFY(!locked.ok());
    QVERIFY(locked.outcome != FileService::Result::Outcome::DestinationTaken);
    QCOMPARE(FolderFixture::describe(dir_->path()), (QStringList{u"a.jpg=A"_s, u"b.jpg=B"_s}));
}

void tst_FileCopy::replacesByMovingANewFileIntoPlace()
{
    // keep.jpg shares b.jpg's data; writing into b.jpg would change it too.
    // l.jpg is a link to c.jpg; replacing the link must leave c.jpg alone.
    QVERIFY(FolderFixture::build(dir_->path(), {u"a.jpg=A"_s, u"b.jpg=B"_s, u"keep.jpg#b.jpg"_s,
                                                u"c.jpg=C"_s, u"l.jpg@c.jpg"_s}));
    QVERIFY(files_.CopyFile(path(u"a.jpg"_s), path(u"b.jpg"_s), true).ok());
    QVERIFY(files_.CopyFile(path(u"a.jpg"_s), path(u"l.jpg"_s), true).ok());
    QCOMPARE(
        FolderFixture::describe(dir_->path()),
        (QStringList{u"a.jpg=A"_s, u"b.jpg=A"_s, u"c.jpg=C"_s, u"keep.jpg=B"_s, u"l.jpg=A"_s}));
}

void tst_FileCopy::refusesANameWithANul()
{
    // Cut at the NUL, the name would be "b", another file than the one asked for.
    QVERIFY(FolderFixture::build(dir_->path(), {u"a.jpg=A"_s}));
    const QString withNul = path(u"b"_s) + QChar::Null + u".jpg"_s;
    QVERIFY(!files_.CopyFile(path(u"a.jpg"_s), withNul, true).ok());
    QCOMPARE(FolderFixture::describe(dir_->path()), QStringList{u"a.jpg=A"_s});
}

QTEST_GUILESS_MAIN(tst_FileCopy)
#include "tst_filecopy.moc"
