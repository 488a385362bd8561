/*
 * Checks how a cursor steps through a folder listing, finds an opened file in it and deletes the
 * file on show. Fixture writes real files, reads them into a listing and ties a cursor to a host
 * that records the addresses it is given. Deleting runs in a circle: the cursor removes the file,
 * asks the host for a Space, and the host calls ShowNextPicture() on the same cursor. The listing
 * keeps the names it last read, so a change on disk shows up only after another reading.
 */
#include "browsing/picturecursor.h"
#include "browsing/picturehost.h"
#include "platform/files/folderlisting.h"
#include "platform/files/pathsplitter.h"
#include "support/boundedcall.h"
#include "support/folderfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Records what the cursor shows; a Space steps forward as the window's key press does.
class RecordingHost : public PictureHost
{
public:
    void showAddress(const QString &address) override { shown.append(address); }
    // Called by the cursor from within DeleteCurrentPicture(), so the cursor must already have its
    // new position and listing when it asks for this.
    void pressSpace() override
    {
        ++spaces;
        if (cursor)
            cursor->ShowNextPicture();
    }

    PictureCursor *cursor = nullptr;
    QStringList shown;
    int spaces = 0;
};

// A folder of files, a listing of it and a cursor over it.
struct Fixture
{
    explicit Fixture(const QStringList &names)
    {
        for (const QString &name : names) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(name.toUtf8());
        }
        // Must follow the writing of the files, because the listing holds what it finds at this
        // moment.
        listing.setPath(dir.path());
        // The cursor needs the host to be built and the host needs the cursor to step, so this
        // half of the link is made afterwards.
        host.cursor = &cursor;
    }

    QString path(const QString &name) const { return dir.path() + u'/' + name; }

    QTemporaryDir dir;
    FolderListing listing;
    PathSplitter splitter;
    FileService files;
    RecordingHost host;
    // Must stay below the four members it is built from, since members are initialised in the
    // order of their declaration.
    PictureCursor cursor{listing, splitter, files, host};
};

} // namespace

class tst_PictureCursor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void emptyListingWalksOutwards();
    void positionBeyondTheEndMovesFurtherOut();
    void neighbourReplacedByAFifoNeverBlocks();
    void nextStepIsAnnounced();
    void locatesTheOpenedFile_data();
    void locatesTheOpenedFile();
    void deleteShowsTheFileThatTakesItsPlace_data();
    void deleteShowsTheFileThatTakesItsPlace();
    void failedDeleteChangesNothing();
    void deleteWithoutAPictureDoesNothing();
    void deleteNeverRemovesTheFolder();
    void folderOf100000NamesInManyScripts();
    void folderPrefix_data();
    void folderPrefix();
};

void tst_PictureCursor::steps_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("keys"); // ' ' forward, 'b' back
    QTest::addColumn<QStringList>("expected");

    const QStringList three{u"a.png"_s, u"b.png"_s, u"c.png"_s};
    // The cursor starts at 0 without having shown anything, so the first Space shows b.png at 1,
    // not a.png; from 2, the last, it wraps to 0.
    QTest::newRow("space from start-up")
        << three << u"   "_s << QStringList{u"b.png"_s, u"c.png"_s, u"a.png"_s};
    // Back from 0 wraps to 2, the last position, then goes to 1 and 0.
    QTest::newRow("backspace from start-up")
        << three << u"bbb"_s << QStringList{u"c.png"_s, u"b.png"_s, u"a.png"_s};
    QTest::newRow("forth and back")
        << three << u" b b"_s << QStringList{u"b.png"_s, u"a.png"_s, u"b.png"_s, u"a.png"_s};
    // With one file both directions wrap onto position 0, and the same address is shown again at
    // each key.
    QTest::newRow("one file") << QStringList{u"only.jpg"_s} << u" b "_s
                              << QStringList{u"only.jpg"_s, u"only.jpg"_s, u"only.jpg"_s};
    QTest::newRow("files that are no pictures")
        << QStringList{u"a.txt"_s, u"b.exe"_s} << u"  "_s << QStringList{u"b.exe"_s, u"a.txt"_s};
}

void tst_PictureCursor::steps()
{
    QFETCH(QStringList, names);
    QFETCH(QString, keys);
    QFETCH(QStringList, expected);

    Fixture f(names);
    for (const QChar key : keys) {
        if (key == u' ')
            f.cursor.ShowNextPicture();
        else
            f.cursor.ShowPreviousPicture();
        const QString shown = f.host.shown.constLast();
        QCOMPARE(shown, f.cursor.CurrentFile);
        // The rule after each step: the file on show is the folder, with its closing separator,
        // followed by the name at the current position.
        QCOMPARE(f.cursor.CurrentFile,
                 f.cursor.CurrentFolder + f.listing.List(f.cursor.CurrentIndex));
    }
    QStringList shownNames;
    for (const QString &shown : std::as_const(f.host.shown))
        shownNames.append(shown.section(u'/', -1));
    QCOMPARE(shownNames, expected);
    QCOMPARE(f.cursor.CurrentFolder, f.dir.path() + u'/');
}

void tst_PictureCursor::emptyListingWalksOutwards()
{
    Fixture f({});
    f.cursor.ShowNextPicture();
    f.cursor.ShowNextPicture();
    f.cursor.ShowNextPicture();
    // Wrapping happens only on the last position, which is -1 for a count of 0, so from 0 the
    // steps run 1, 2, 3 without end.
    QCOMPARE(f.cursor.CurrentIndex, 3);
    // A position outside the listing has an empty name, which leaves the folder prefix alone as
    // the address.
    QCOMPARE(f.host.shown.constLast(), f.dir.path() + u'/');

    Fixture g({});
    g.cursor.ShowPreviousPicture();
    // Here the wrap to ListCount() - 1 and a plain step down from 0 both give -1; the next step
    // shows that it goes on to -2.
    QCOMPARE(g.cursor.CurrentIndex, -1);
    g.cursor.ShowPreviousPicture();
    QCOMPARE(g.cursor.CurrentIndex, -2);

    // Pressing on past the 16-bit range neither wraps nor fails.
    g.cursor.CurrentIndex = -32768;
    g.cursor.ShowPreviousPicture();
    QCOMPARE(g.cursor.CurrentIndex, -32769);
    g.cursor.CurrentIndex = 32767;
    g.cursor.ShowNextPicture();
    QCOMPARE(g.cursor.CurrentIndex, 32768);
    QCOMPARE(g.host.shown.constLast(), g.dir.path() + u'/');
}

void tst_PictureCursor::positionBeyondTheEndMovesFurtherOut()
{
    Fixture f({u"a"_s, u"b"_s});
    // Valid positions are 0 and 1. From 4 a step forward gives 5 instead of wrapping, and four
    // steps back pass 4, 3 and 2 to reach b at 1.
    f.cursor.CurrentIndex = 4;
    f.cursor.ShowNextPicture();
    QCOMPARE(f.cursor.CurrentIndex, 5);
    f.cursor.ShowPreviousPicture();
    f.cursor.ShowPreviousPicture();
    f.cursor.ShowPreviousPicture();
    f.cursor.ShowPreviousPicture();
    QCOMPARE(f.cursor.CurrentIndex, 1);
    QCOMPARE(f.host.shown.constLast(), f.path(u"b"_s));
}

void tst_PictureCursor::neighbourReplacedByAFifoNeverBlocks()
{
    // The files next to the one on show are read ahead; another program may
    // have put something that blocks a reader in their place since the listing.
    Fixture f({u"a"_s, u"b"_s, u"c"_s});
    for (const QString &name : {u"a"_s, u"c"_s}) {
        // The name stays in the listing, which is not read again, while a FIFO takes its place on
        // disk.
        QVERIFY(QFile::remove(f.path(name)));
        QVERIFY(FolderFixture::NoFile(QFile::encodeName(f.path(name)), u"fifo"_s).made());
    }
    f.cursor.ShowNextPicture();
    QCOMPARE(f.host.shown.constLast(), f.path(u"b"_s));
    // Position 1 has a FIFO on either side. Opening one for reading normally waits for a writer,
    // and none ever comes here, so a plain open would hang.
    returnsWithin(HangBound, "Reading ahead", [&] { f.cursor.warmNeighbours(); });
    f.cursor.ShowNextPicture();
    QCOMPARE(f.host.shown.constLast(), f.path(u"c"_s));
    returnsWithin(HangBound, "Reading ahead", [&] { f.cursor.warmNeighbours(); });
}

void tst_PictureCursor::nextStepIsAnnounced()
{
    Fixture f({u"a"_s, u"b"_s, u"c"_s});
    // Two steps a round from position 0 announce c, b, a and c in turn; the third round announces
    // the wrap from c to a.
    for (int step = 0; step < 4; ++step) {
        f.cursor.ShowNextPicture();
        const std::optional<QString> next = f.cursor.nextAddress();
        f.cursor.ShowNextPicture();
        // Exactly the text the Space gave the window, wrapping round at the end.
        QCOMPARE(next, f.host.shown.constLast());
    }

    Fixture single({u"a"_s});
    single.cursor.ShowNextPicture();
    // The step would lead back to the same file, so there is no next address to announce.
    QCOMPARE(single.cursor.nextAddress(), std::nullopt);
    // Outside the listing, as after the first file was deleted.
    f.cursor.CurrentIndex = -1;
    QCOMPARE(f.cursor.nextAddress(), std::nullopt);
}

void tst_PictureCursor::locatesTheOpenedFile_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<qint64>("index");

    QTest::newRow("listed") << u"c.png"_s << qint64(2);
    QTest::newRow("first") << u"a.png"_s << qint64(0);
    // Hidden files are not listed, so this one is not found and the position falls back to 0.
    QTest::newRow("hidden file") << u".secret.png"_s << qint64(0);
    // Names are compared with regard to case: C.png does not match c.png at 2, and the position
    // falls back to 0.
    QTest::newRow("case differs") << u"C.png"_s << qint64(0);
}

void tst_PictureCursor::locatesTheOpenedFile()
{
    QFETCH(QString, opened);
    QFETCH(qint64, index);

    Fixture f({u"a.png"_s, u"b.png"_s, u"c.png"_s, u".secret.png"_s});
    // Starting at 1, which no row expects, shows that a file not found sets the position to 0
    // rather than leaving it alone.
    f.cursor.CurrentIndex = 1;
    f.splitter.setFileName(f.path(opened));
    f.cursor.LocateOpenedPicture();
    QCOMPARE(f.cursor.CurrentIndex, index);
    // Locating only moves the position; it shows no address.
    QVERIFY(f.host.shown.isEmpty());
}

void tst_PictureCursor::deleteShowsTheFileThatTakesItsPlace_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<QString>("shown");

    const QStringList three{u"a"_s, u"b"_s, u"c"_s};
    // The position goes back by one and the Space brings it forward again: 1, 0, 1, where c has
    // moved up.
    QTest::newRow("middle") << three << qint64(1) << qint64(1) << u"c"_s;
    // From 2 back to 1, now the last of two files, so the Space wraps to 0.
    QTest::newRow("last") << three << qint64(2) << qint64(0) << u"a"_s;
    // From 0 back to -1, and the Space leads to 0, where b now stands.
    QTest::newRow("first") << three << qint64(0) << qint64(0) << u"b"_s;
    // The listing is empty afterwards, so the empty name makes the expected address the folder
    // with its separator.
    QTest::newRow("only file") << QStringList{u"a"_s} << qint64(0) << qint64(0) << QString();
}

void tst_PictureCursor::deleteShowsTheFileThatTakesItsPlace()
{
    QFETCH(QStringList, names);
    QFETCH(qint64, position);
    QFETCH(qint64, after);
    QFETCH(QString, shown);

    Fixture f(names);
    f.cursor.CurrentIndex = position;
    const QString victim = f.path(names.at(position));
    f.cursor.CurrentFile = victim;

    QVERIFY(f.cursor.DeleteCurrentPicture().ok());
    QVERIFY(!QFile::exists(victim));
    QCOMPARE(f.host.spaces, 1);
    QCOMPARE(f.cursor.CurrentIndex, after);
    QCOMPARE(f.host.shown.constLast(), f.path(shown));
    QCOMPARE(f.listing.ListCount(), names.size() - 1);
}

void tst_PictureCursor::failedDeleteChangesNothing()
{
    Fixture f({u"a"_s, u"b"_s});
    const QString locked = f.path(u"b"_s);
    // On POSIX systems removing a file depends on the folder's permissions, not the file's own, so
    // the refusal expected below has to come from the program heeding the read-only mode.
    QCOMPARE(chmod(QFile::encodeName(locked).constData(), 0444), 0);
    f.cursor.CurrentIndex = 1;
    f.cursor.CurrentFile = locked;
    QFile::remove(f.path(u"a"_s)); // a reading now would show the change

    const FileService::Result result = f.cursor.DeleteCurrentPicture();
    QVERIFY(!result.ok());
    QVERIFY(QFile::exists(locked));
    QCOMPARE(f.cursor.CurrentIndex, 1);
    QCOMPARE(f.listing.ListCount(), 2);
    QCOMPARE(f.host.spaces, 0);
    QVERIFY(f.host.shown.isEmpty());
}

void tst_PictureCursor::deleteWithoutAPictureDoesNothing()
{
    Fixture f({u"a"_s});
    // Position 0 names a file, but none has been shown. Deleting goes by CurrentFile, not by the
    // position, so the file stays and the call still succeeds.
    QVERIFY(f.cursor.DeleteCurrentPicture().ok());
    QVERIFY(QFile::exists(f.path(u"a"_s)));
    QCOMPARE(f.host.spaces, 0);
}

void tst_PictureCursor::deleteNeverRemovesTheFolder()
{
    Fixture f({u"a"_s});
    f.cursor.CurrentFile = f.path(u"a"_s);
    QVERIFY(f.cursor.DeleteCurrentPicture().ok());
    // The listing is empty now, so the cursor names the folder itself.
    QCOMPARE(f.cursor.CurrentFile, f.dir.path() + u'/');
    // CurrentFile is not empty here, so this is an attempt that fails, unlike the call without a
    // picture, and no second Space follows.
    QVERIFY(!f.cursor.DeleteCurrentPicture().ok());
    QVERIFY(QFileInfo(f.dir.path()).isDir());
    QCOMPARE(f.host.spaces, 1);
}

void tst_PictureCursor::folderOf100000NamesInManyScripts()
{
    const QStringList words{u"photo"_s, u"фото"_s, u"φωτο"_s, u"صورة"_s, u"תמונה"_s,    u"写真"_s,
                            u"사진"_s,  u"चित्र"_s, u"ภาพ"_s,  u"📷"_s,    u"e\u0301te"_s};
    constexpr int Total = 100'000;
    Fixture f({});
    const QByteArray root = QFile::encodeName(f.dir.path()) + '/';
    for (int i = 0; i < Total; ++i) {
        // The words repeat every 11 files; the number keeps the names distinct.
        const QString name = words.at(i % words.size()) + u' ' + QString::number(i) + u".jpg"_s;
        // O_EXCL makes the open fail if the name already exists, so each success stands for one
        // new file.
        const int fd = ::open(root + name.toUtf8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    f.listing.Refresh();
    QCOMPARE(f.listing.ListCount(), Total);
    QStringList names;
    for (qint64 i = 0; i < Total; ++i)
        names.append(f.listing.List(i));
    // A set drops duplicates, so an equal size proves that no two files came back under the same
    // name.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), Total);
    // The same folder gives the same order at every reading.
    f.listing.Refresh();
    for (qint64 i = 0; i < Total; ++i)
        QCOMPARE(f.listing.List(i), names.at(i));

    // Positions past the 16-bit range: the opened last file is found, and the steps wrap.
    f.splitter.setFileName(f.path(names.constLast()));
    f.cursor.LocateOpenedPicture();
    QCOMPARE(f.cursor.CurrentIndex, Total - 1);
    f.cursor.ShowNextPicture();
    QCOMPARE(f.host.shown.constLast(), f.path(names.constFirst()));
    f.cursor.ShowPreviousPicture();
    QCOMPARE(f.host.shown.constLast(), f.path(names.constLast()));

    f.cursor.CurrentIndex = 70'000;
    f.cursor.CurrentFile = f.path(names.at(70'000));
    QVERIFY(f.cursor.DeleteCurrentPicture().ok());
    // Back to 69,999 and forward by the Space: position 70,000 now holds the name that stood at
    // 70,001.
    QCOMPARE(f.cursor.CurrentIndex, 70'000);
    QCOMPARE(f.host.shown.constLast(), f.path(names.at(70'001)));
    QCOMPARE(f.listing.ListCount(), Total - 1);
}

void tst_PictureCursor::folderPrefix_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("plain") << u"/home/u/pics"_s << u"/home/u/pics/"_s;
    // The root already ends in a separator, so none is added; a second one would give //.
    QTest::newRow("root") << u"/"_s << u"/"_s;
    QTest::newRow("trailing separator") << u"/tmp/"_s << u"/tmp/"_s;
}

void tst_PictureCursor::folderPrefix()
{
    QFETCH(QString, folder);
    QFETCH(QString, prefix);
    QCOMPARE(PictureCursor::folderPrefix(folder), prefix);
}

QTEST_GUILESS_MAIN(tst_PictureCursor)
#include "tst_picturecursor.moc"
