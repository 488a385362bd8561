/*
 * Runs the rename, open and print commands, and the cursor's delete, on real files in a temporary
 * folder, while faked dialogs give the answers and a faked host records what the window is asked
 * to show. A case builds the folder from short entries, places the cursor or opens a file, runs
 * the command, then compares the folder, the cursor and the fakes' records. Rename copies first
 * and removes the old file last, so cases that make a step fail check that the old file and the
 * cursor survive. Cases needing another file service build their own commands over the same shared
 * objects.
 */
#include "browsing/filecommands.h"
#include "browsing/picturecursor.h"
#include "fakecommandhost.h"
#include "platform/files/fileservice.h"
#include "platform/files/folderlisting.h"
#include "platform/files/pathsplitter.h"
#include "support/fakedialogs.h"
#include "support/faultysystemcalls.h"
#include "support/folderfixture.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

// A file service whose copies fail the way a full disk makes them fail.
class FullDiskFiles : public FileService
{
public:
    // Fails before touching the disk, so a file that appears or vanishes in the folder is the
    // doing of Rename itself; the count shows whether the copy was tried.
    Result CopyFile(const QString &, const QString &, bool) override
    {
        ++copies;
        return Result::failure(u"No space left on device"_s);
    }
    int copies = 0;
};

// Dialogs during whose input box something else happens, as other events would.
class BusyDialogs : public FakeDialogs
{
public:
    // Runs the callback before handing back the answer, so a change it makes is already in force
    // when Rename carries on. The callback must be set, even to one that does nothing, since
    // calling an empty std::function throws.
    QString InputBox(const QString &prompt) override
    {
        whileInputIsOpen();
        return FakeDialogs::InputBox(prompt);
    }
    std::function<void()> whileInputIsOpen;
};

} // namespace

class tst_FileCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rename_data();
    void rename();
    void renameUsesTheFileOnShowWhenTheInputBoxCloses();
    void renameAsksNothingWithoutAFileOrAnAnswer();
    void renameStopsWhenTheDiskIsFull();
    void renameOnAFullFileSystem();
    void renameKeepsTheOldFileUntilItsCopyIsDurable();
    void whatIsNoLongerAFileIsNeitherRenamedNorDeleted_data();
    void whatIsNoLongerAFileIsNeitherRenamedNorDeleted();

    void openPlacesTheCursorAndShows_data();
    void openPlacesTheCursorAndShows();
    void openCancelledChangesNothing();
    void openOfAFileInAFolderThatCannotBeListed();

    void printShowsThePrinterDialogOnly();

private:
    // The folder the listing shows, inside a temporary folder of its own so it
    // can lose its write permission.
    QString folder() const { return dir_->filePath(u"pics"_s); }
    QString path(const QString &name) const { return folder() + u'/' + name; }
    void placeCursorOn(const QString &name);

    std::unique_ptr<QTemporaryDir> dir_;
    BusyDialogs dialogs_;
    FakeCommandHost host_;
    FileService realFiles_;
    PathSplitter File1;
    FolderListing File2;
    std::unique_ptr<PictureCursor> cursor_;
    std::unique_ptr<FileCommands> commands_;
};

// Makes the objects afresh except File1 and File2, which live on from case to case; a case
// therefore has to give the listing its path, through placeCursorOn, setPath or Open, before it
// relies on what is listed. Resetting the dialogs empties the callback, so the one that does
// nothing is put in after it.
void tst_FileCommands::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir(u"pics"_s));
    dialogs_ = BusyDialogs();
    dialogs_.whileInputIsOpen = [] {};
    host_ = FakeCommandHost();
    cursor_ = std::make_unique<PictureCursor>(File2, File1, realFiles_, host_);
    commands_ = std::make_unique<FileCommands>(*cursor_, File1, File2, dialogs_, realFiles_, host_);
}

void tst_FileCommands::cleanup()
{
    // Give back the permissions a case took away, so the folder can be removed.
    FolderFixture::setMode(folder(), 0755);
    FolderFixture::clear(dir_->path());
    commands_.reset();
    cursor_.reset();
    dir_.reset();
}

// Sets the cursor's fields directly instead of stepping, so the host records no call beforehand.
// The index is 0 whatever the name, which is right for a file listed first; a case about another
// file has to set it afterwards.
void tst_FileCommands::placeCursorOn(const QString &name)
{
    File2.setPath(folder());
    cursor_->CurrentFolder = PictureCursor::folderPrefix(folder());
    cursor_->CurrentFile = path(name);
    cursor_->CurrentIndex = 0;
}

void tst_FileCommands::rename_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("readOnly");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("renamedTo");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("told");

    const QStringList ab{u"a.jpg=A"_s, u"b.jpg=B"_s};
    // Columns: files before, entry made read-only ("." the folder), the answer,
    // the reply to a replace question, files after, new name or "" when the
    // rename failed, whether the user was asked, whether the user was told of a failure.
    QTest::newRow("a.jpg to b.jpg")
        << QStringList{u"a.jpg=A"_s, u"c.jpg=C"_s} << QString() << u"b"_s << false
        << QStringList{u"b.jpg=A"_s, u"c.jpg=C"_s} << u"b.jpg"_s << false << false;
    // The new name is the answer plus the last four characters of the old one, not its extension:
    // photo.jpeg gives b and jpeg, without a dot.
    QTest::newRow("photo.jpeg to bjpeg")
        << QStringList{u"photo.jpeg=A"_s} << QString() << u"b"_s << false
        << QStringList{u"bjpeg=A"_s} << u"bjpeg"_s << false << false;
    // The answer leads back to a.jpg itself, so the rename is refused without asking, even though
    // the reply would be yes: removing the old file after the copy would remove the picture.
    QTest::newRow("the same name") << QStringList{u"a.jpg=A"_s} << QString() << u"a"_s << true
                                   << QStringList{u"a.jpg=A"_s} << QString() << false << true;
    QTest::newRow("another file, replaced")
        << ab << QString() << u"b"_s << true << QStringList{u"b.jpg=A"_s} << u"b.jpg"_s << true
        << false;
    QTest::newRow("another file, kept")
        << ab << QString() << u"b"_s << false << ab << QString() << true << false;
    // Linux lets a read-only file be replaced by a rename when its folder is writable, so the
    // refusal cannot be left to that step.
    QTest::newRow("another file, read-only")
        << ab << u"b.jpg"_s << u"b"_s << true << ab << QString() << true << true;
    // The copy succeeds and the removal is refused, so both names hold A. That counts as a
    // failure: the cursor keeps the old name, and the user is told.
    QTest::newRow("read-only old file")
        << QStringList{u"a.jpg=A"_s} << u"a.jpg"_s << u"b"_s << false
        << QStringList{u"a.jpg=A"_s, u"b.jpg=A"_s} << QString() << false << true;
    QTest::newRow("into a sub-folder")
        << QStringList{u"a.jpg=A"_s, u"sub/"_s} << QString() << u"sub/b"_s << false
        << QStringList{u"sub/"_s, u"sub/b.jpg=A"_s} << u"sub/b.jpg"_s << false << false;
    QTest::newRow("missing sub-folder")
        << QStringList{u"a.jpg=A"_s} << QString() << u"sub/b"_s << false
        << QStringList{u"a.jpg=A"_s} << QString() << false << true;
    QTest::newRow("symbolic link to the source")
        << QStringList{u"a.jpg=A"_s, u"l.jpg@a.jpg"_s} << QString() << u"l"_s << true
        << QStringList{u"a.jpg=A"_s, u"l.jpg@a.jpg"_s} << QString() << false << true;
    // A link that leads nowhere is no file of the user's: it goes like any taken name.
    QTest::newRow("link that leads nowhere")
        << QStringList{u"a.jpg=A"_s, u"l.jpg@gone.jpg"_s} << QString() << u"l"_s << true
        << QStringList{u"l.jpg=A"_s} << u"l.jpg"_s << true << false;
    // Looking up a.jpg/x fails because a.jpg is not a folder, a different error from a missing
    // name (ENOTDIR, not ENOENT); both have to count as leading nowhere.
    QTest::newRow("link through a file")
        << QStringList{u"a.jpg=A"_s, u"l.jpg@a.jpg/x"_s} << QString() << u"l"_s << true
        << QStringList{u"l.jpg=A"_s} << u"l.jpg"_s << true << false;
    // Both names are the same file on disk though neither is a link to follow, so comparing
    // resolved paths is not enough to see that source and target are one.
    QTest::newRow("hard link to the source")
        << QStringList{u"a.jpg=A"_s, u"h.jpg#a.jpg"_s} << QString() << u"h"_s << true
        << QStringList{u"a.jpg=A"_s, u"h.jpg=A"_s} << QString() << false << true;
    QTest::newRow("folder without write permission")
        << QStringList{u"a.jpg=A"_s} << u"."_s << u"b"_s << false << QStringList{u"a.jpg=A"_s}
        << QString() << false << true;
    QTest::newRow("name too long")
        << QStringList{u"a.jpg=A"_s} << QString() << QString(300, u'x') << false
        << QStringList{u"a.jpg=A"_s} << QString() << false << true;

    // Answers that are unusual but name a file: taken as typed.
    const QStringList a{u"a.jpg=A"_s};
    QTest::newRow("only blanks") << a << QString() << u"   "_s << false
                                 << QStringList{u"   .jpg=A"_s} << u"   .jpg"_s << false << false;
    QTest::newRow("a dot") << a << QString() << u"."_s << false << QStringList{u"..jpg=A"_s}
                           << u"..jpg"_s << false << false;
    QTest::newRow("two dots") << a << QString() << u".."_s << false << QStringList{u"...jpg=A"_s}
                              << u"...jpg"_s << false << false;
    QTest::newRow("a newline") << a << QString() << u"a\nb"_s << false
                               << QStringList{u"a\nb.jpg=A"_s} << u"a\nb.jpg"_s << false << false;
    // A separator alone names the folder itself: what is left is the hidden name ".jpg".
    QTest::newRow("a slash") << a << QString() << u"/"_s << false << QStringList{u".jpg=A"_s}
                             << u"/.jpg"_s << false << false;
    // The limit is 255 bytes, whatever the number of characters.
    QTest::newRow("255 bytes") << a << QString() << QString(251, u'x') << false
                               << QStringList{QString(251, u'x') + u".jpg=A"_s}
                               << QString(251, u'x') + u".jpg"_s << false << false;
    // Four characters of the old name are added: 251 and 4 make 255 bytes and pass, 252 and 4 make
    // 256 and fail.
    QTest::newRow("256 bytes") << a << QString() << QString(252, u'x') << false << a << QString()
                               << false << true;
    // Each of these characters takes three bytes in UTF-8, so 84 of them are 252 bytes, and .jpg
    // brings the name to 256.
    QTest::newRow("256 bytes in 88 characters")
        << a << QString() << QString(84, u'日') << false << a << QString() << false << true;
    // Text pasted from a name that is not valid UTF-8 keeps its bytes; kept
    // bytes that would together read as another character have no name.
    QTest::newRow("a kept byte") << a << QString() << u"x"_s + QChar(char16_t(0xDCFF)) << false
                                 << QStringList{u"x\\xff.jpg=A"_s}
                                 << u"x"_s + QChar(char16_t(0xDCFF)) + u".jpg"_s << false << false;
    // The three stand for the bytes E2 82 AC, which are valid UTF-8 for the euro sign; reading
    // such a name back would give that one character instead of the three typed.
    QTest::newRow("kept bytes reading as another character")
        << a << QString()
        << QString(QChar(char16_t(0xDCE2))) + QChar(char16_t(0xDC82)) + QChar(char16_t(0xDCAC))
        << false << a << QString() << false << true;
    // Refused: no file name holds a NUL, and a folder is not replaced.
    QTest::newRow("a NUL") << a << QString() << u"b"_s + QChar::Null + u"c"_s << false << a
                           << QString() << false << true;
    QTest::newRow("a folder's name")
        << QStringList{u"a.jpg=A"_s, u"b.jpg/"_s} << QString() << u"b"_s << true
        << QStringList{u"a.jpg=A"_s, u"b.jpg/"_s} << QString() << false << true;
}

// Runs one row. The first entry of the before column is the file renamed, so a row must list it
// first. Write permission is taken away only after the files are built, as a read-only folder
// could not be filled.
void tst_FileCommands::rename()
{
    QFETCH(QStringList, before);
    QFETCH(QString, readOnly);
    QFETCH(QString, answer);
    QFETCH(bool, replace);
    QFETCH(QStringList, after);
    QFETCH(QString, renamedTo);
    QFETCH(bool, asked);
    QFETCH(bool, told);

    QVERIFY(FolderFixture::build(folder(), before));
    if (!readOnly.isEmpty())
        QVERIFY(FolderFixture::setMode(QDir(folder()).filePath(readOnly), 0555));
    const QString oldName = before.first().section(u'=', 0, 0);
    placeCursorOn(oldName);
    const qint64 countBefore = File2.ListCount();
    dialogs_.inputAnswer = answer;
    dialogs_.yesAnswer = replace;

    commands_->Rename();

    FolderFixture::setMode(folder(), 0755);
    QCOMPARE(FolderFixture::describe(folder()), after);
    QCOMPARE(dialogs_.prompts, QStringList{u"enter the name"_s});
    // Asked and told are separate: a no to the question ends the rename without a message, while a
    // yes can still be followed by a failure.
    QCOMPARE(dialogs_.questions.size(), asked ? 1 : 0);
    QCOMPARE(dialogs_.messages.size(), told ? 1 : 0);
    if (told) {
        // The user learns which file failed.
        QVERIFY2(dialogs_.messages.first().contains(path(oldName)),
                 qPrintable(dialogs_.messages.first()));
    }
    // Nothing else the window shows changes: only the caption, and only on success.
    QVERIFY(host_.addresses.isEmpty());
    QCOMPARE(cursor_->CurrentIndex, 0);
    if (renamedTo.isEmpty()) {
        QCOMPARE(cursor_->CurrentFile, path(oldName));
        QVERIFY(host_.captions.isEmpty());
        // A failed rename leaves the listing at its earlier count, even where a copy stayed
        // behind: with the read-only old file, b.jpg exists but the listing still counts one.
        QCOMPARE(File2.ListCount(), countBefore);
    } else {
        QCOMPARE(cursor_->CurrentFile, path(renamedTo));
        QCOMPARE(host_.captions, QStringList{path(renamedTo)});
        // The listing has been read afresh: the files of the folder, hidden ones left out.
        const QStringList entries = FolderFixture::describe(folder());
        QCOMPARE(File2.ListCount(),
                 std::count_if(entries.begin(), entries.end(), [](const QString &e) {
                     // Counts the plain files directly in the folder. After the move to sub/b.jpg
                     // the entries are sub/ and sub/b.jpg=A, both with a slash, so the listing
                     // must say 0.
                     return !e.startsWith(u'.') && !e.contains(u'/') && e.contains(u'=');
                 }));
    }
}

void tst_FileCommands::renameUsesTheFileOnShowWhenTheInputBoxCloses()
{
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s, u"c.jpg=C"_s}));
    placeCursorOn(u"a.jpg"_s);
    // A slide-show step moves on while the user types.
    dialogs_.whileInputIsOpen = [this] { cursor_->CurrentFile = path(u"c.jpg"_s); };
    dialogs_.inputAnswer = u"b"_s;
    commands_->Rename();
    // The answer lands on c.jpg, current when the box closed: b.jpg holds C, and a.jpg, on show
    // when the box opened, is untouched.
    QCOMPARE(FolderFixture::describe(folder()), (QStringList{u"a.jpg=A"_s, u"b.jpg=C"_s}));
    QCOMPARE(cursor_->CurrentFile, path(u"b.jpg"_s));
}

void tst_FileCommands::renameAsksNothingWithoutAFileOrAnAnswer()
{
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s}));
    File2.setPath(folder());
    // The cursor made by init names no file yet, so the command has to return before it opens the
    // input box.
    commands_->Rename();
    QVERIFY(dialogs_.prompts.isEmpty());

    placeCursorOn(u"a.jpg"_s);
    dialogs_.inputAnswer.clear(); // what Cancel gives
    commands_->Rename();
    QCOMPARE(dialogs_.prompts.size(), 1);
    QCOMPARE(FolderFixture::describe(folder()), QStringList{u"a.jpg=A"_s});
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(cursor_->CurrentFile, path(u"a.jpg"_s));
    QVERIFY(host_.captions.isEmpty());
}

void tst_FileCommands::renameStopsWhenTheDiskIsFull()
{
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s}));
    FullDiskFiles full;
    FileCommands commands(*cursor_, File1, File2, dialogs_, full, host_);
    placeCursorOn(u"a.jpg"_s);
    dialogs_.inputAnswer = u"b"_s;
    commands.Rename();
    QCOMPARE(full.copies, 1);
    QCOMPARE(FolderFixture::describe(folder()), QStringList{u"a.jpg=A"_s});
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages.first().contains(u"No space left on device"_s));
    QCOMPARE(cursor_->CurrentFile, path(u"a.jpg"_s));
    QVERIFY(host_.captions.isEmpty());
}

void tst_FileCommands::renameOnAFullFileSystem()
{
    // A small file system of its own, with room for the picture but not for a copy of it.
    const QByteArray target = QFile::encodeName(folder());
    // The size is 262144 bytes, so the picture has to be larger than half of that and still fit
    // once; otherwise the copy would succeed or the build would fail.
    if (mount("lumora-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              "size=256k,mode=0755") != 0)
        QSKIP("Mounting a small file system needs the superuser; the injected failure "
              "covers the same path.");
    // Runs on the early return of a failed check too, before cleanup empties the folder.
    // MNT_DETACH takes the mount out of the tree even if a file on it is still open.
    const auto unmount = qScopeGuard([&] { umount2(target.constData(), MNT_DETACH); });
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s}));
    placeCursorOn(u"a.jpg"_s);
    dialogs_.inputAnswer = u"b"_s;
    commands_->Rename();
    QCOMPARE(FolderFixture::describe(folder()), QStringList{u"a.jpg=A"_s});
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages.first().contains(QString::fromLocal8Bit(strerror(ENOSPC))),
             qPrintable(dialogs_.messages.first()));
    QCOMPARE(cursor_->CurrentFile, path(u"a.jpg"_s));
}

void tst_FileCommands::renameKeepsTheOldFileUntilItsCopyIsDurable()
{
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s}));
    FaultySystemCalls calls;
    FileService files(calls);
    FileCommands commands(*cursor_, File1, File2, dialogs_, files, host_);
    placeCursorOn(u"a.jpg"_s);
    dialogs_.inputAnswer = u"b"_s;
    // The copy's own sync passes; the folder's, after the move, fails.
    calls.failNext(FaultySystemCalls::Fsync, 2, EIO);
    commands.Rename();
    // One failure recorded proves that the second sync was reached; without it the checks below
    // would say nothing about that step.
    QCOMPARE(calls.failed.size(), std::size_t(1));
    // The copy has its new name, but until the folder is synced that name may not outlast a power
    // cut, so a.jpg must stay beside it.
    QCOMPARE(FolderFixture::describe(folder()), (QStringList{u"a.jpg=A"_s, u"b.jpg=A"_s}));
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY2(dialogs_.messages.first().contains(path(u"b.jpg"_s)),
             qPrintable(dialogs_.messages.first()));
    QCOMPARE(cursor_->CurrentFile, path(u"a.jpg"_s));
    QVERIFY(host_.captions.isEmpty());
}

void tst_FileCommands::whatIsNoLongerAFileIsNeitherRenamedNorDeleted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << u"fifo"_s;
    QTest::newRow("socket") << u"socket"_s;
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("gone") << u"gone"_s;
}

void tst_FileCommands::whatIsNoLongerAFileIsNeitherRenamedNorDeleted()
{
    // The listing was read while b.jpg was a picture; something else has its name now.
    QFETCH(QString, kind);
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s, u"b.jpg=B"_s, u"c.jpg=C"_s}));
    placeCursorOn(u"b.jpg"_s);
    // placeCursorOn left 0, but b.jpg is second in the listing.
    cursor_->CurrentIndex = 1;
    const QByteArray b = QFile::encodeName(path(u"b.jpg"_s));
    QCOMPARE(::unlink(b.constData()), 0);
    const FolderFixture::NoFile replaced(b, kind);
    QVERIFY(kind == u"gone"_s || replaced.made());
    const QStringList before = FolderFixture::describe(folder());

    dialogs_.inputAnswer = u"d"_s;
    commands_->Rename();
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages.first().contains(path(u"b.jpg"_s)));
    const FileService::Result deleted = cursor_->DeleteCurrentPicture();
    QVERIFY(!deleted.ok());
    QVERIFY(!deleted.reason.isEmpty());

    QCOMPARE(FolderFixture::describe(folder()), before);
    QCOMPARE(cursor_->CurrentFile, path(u"b.jpg"_s));
    QCOMPARE(cursor_->CurrentIndex, 1);
    // Still three, as when the folder was listed: a refusal does not read it again, so the index
    // keeps pointing at b.jpg.
    QCOMPARE(File2.ListCount(), 3);
    QVERIFY(host_.calls.isEmpty());
    QVERIFY(host_.captions.isEmpty());
}

void tst_FileCommands::openPlacesTheCursorAndShows_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("afterSpace");

    // c.jpg is the last of three listed files, so the next step wraps round to a.jpg.
    QTest::newRow("listed file") << u"c.jpg"_s << qint64(2) << u"a.jpg"_s;
    // Hidden names are not listed, so the index falls back to 0 and the next step goes on to 1,
    // b.jpg; a.jpg is passed over.
    QTest::newRow("hidden file") << u".hidden.jpg"_s << qint64(0) << u"b.jpg"_s;
}

void tst_FileCommands::openPlacesTheCursorAndShows()
{
    QFETCH(QString, opened);
    QFETCH(qint64, index);
    QFETCH(QString, afterSpace);

    QVERIFY(FolderFixture::build(folder(),
                                 {u"a.jpg=A"_s, u"b.jpg=B"_s, u"c.jpg=C"_s, u".hidden.jpg=H"_s}));
    // Starts at the parent folder, so that Open is what moves the listing to the picture's folder.
    File2.setPath(dir_->path());
    dialogs_.openAnswer = path(opened);
    commands_->Open();

    QCOMPARE(dialogs_.openCount, 1);
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(cursor_->CurrentFile, path(opened));
    QCOMPARE(cursor_->CurrentFolder, folder() + u'/');
    QCOMPARE(cursor_->CurrentIndex, index);
    QCOMPARE(File2.Path(), folder());
    QCOMPARE(host_.addresses, QStringList{path(opened)});
    QCOMPARE(host_.calls, (QStringList{u"show"_s, u"layout"_s}));

    cursor_->ShowNextPicture();
    QCOMPARE(cursor_->CurrentFile, path(afterSpace));
}

void tst_FileCommands::openCancelledChangesNothing()
{
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s, u"b.jpg=B"_s}));
    dialogs_.openAnswer = path(u"b.jpg"_s);
    commands_->Open();
    // Steps from the last file round to a.jpg, so a second opening of b.jpg would show in
    // CurrentFile and CurrentIndex.
    cursor_->ShowNextPicture();
    // Assigned in place: cursor and commands were built on this host, and replacing its contents
    // clears the records without building them again.
    host_ = FakeCommandHost();

    // Cancel after an earlier Open: the earlier file is not opened again.
    dialogs_.openAnswer.clear();
    commands_->Open();
    QCOMPARE(dialogs_.openCount, 2);
    QCOMPARE(cursor_->CurrentFile, path(u"a.jpg"_s));
    QCOMPARE(cursor_->CurrentIndex, 0);
    QVERIFY(host_.calls.isEmpty());
    QVERIFY(dialogs_.messages.isEmpty());
}

void tst_FileCommands::openOfAFileInAFolderThatCannotBeListed()
{
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s, u"b.jpg=B"_s}));
    dialogs_.openAnswer = path(u"b.jpg"_s);
    QVERIFY(commands_->Open());
    host_ = FakeCommandHost();

    const QString missing = dir_->filePath(u"gone/a.jpg"_s);
    dialogs_.openAnswer = missing;
    // The folder named gone does not exist, so the listing cannot go there; Open has to report
    // that and leave cursor, listing and view as the first Open set them.
    QVERIFY(!commands_->Open());
    QCOMPARE(dialogs_.messages.size(), 1);
    QVERIFY(dialogs_.messages.first().contains(missing));
    // Refused as a whole: the cursor still names the file on show, so a Del
    // takes that one and never the file refused.
    QCOMPARE(cursor_->CurrentFile, path(u"b.jpg"_s));
    QCOMPARE(cursor_->CurrentIndex, 1);
    QCOMPARE(File2.Path(), folder());
    QVERIFY(host_.calls.isEmpty());
    QVERIFY(cursor_->DeleteCurrentPicture().ok());
    QCOMPARE(FolderFixture::describe(folder()), QStringList{u"a.jpg=A"_s});
}

void tst_FileCommands::printShowsThePrinterDialogOnly()
{
    QVERIFY(FolderFixture::build(folder(), {u"a.jpg=A"_s}));
    placeCursorOn(u"a.jpg"_s);
    commands_->Print();
    QCOMPARE(dialogs_.printerCount, 1);
    QVERIFY(host_.calls.isEmpty());
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(FolderFixture::describe(folder()), QStringList{u"a.jpg=A"_s});
}

// Starts a QCoreApplication, which cannot carry widgets: the cases have to reach dialogs through
// the fakes, as creating a real QWidget would abort the run.
QTEST_GUILESS_MAIN(tst_FileCommands)
#include "tst_filecommands.moc"
