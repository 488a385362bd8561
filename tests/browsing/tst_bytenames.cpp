/*
 * Checks that a file whose name is not valid UTF-8 stays itself through listing, stepping,
 * showing, opening, renaming and deleting. Before a case runs, init fills a temporary folder with
 * names that resemble each other, each holding bytes of its own, and joins listing, cursor,
 * commands and fakes over it. A case moves the shared cursor with stepOnto or Open, acts, and
 * compares names or reads contents back as tokens, so a mix-up shows as the wrong token or name.
 * The listing has to be pointed at the folder before a step is taken.
 */
#include "browsing/filecommands.h"
#include "browsing/picturecursor.h"
#include "fakecommandhost.h"
#include "platform/files/fileservice.h"
#include "platform/files/folderlisting.h"
#include "platform/files/namecodec.h"
#include "platform/files/pathsplitter.h"
#include "platform/web/webenginebrowser.h"
#include "support/fakedialogs.h"
#include "support/folderfixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Names a lossy decoding would mix up: an undecodable byte and a real U+FFFD
// beside it, a lone continuation byte, an overlong sequence.
const QStringList &lookAlikes()
{
    // Kept in the order describe returns them, because the delete case compares the two lists
    // position by position: a backslash (0x5C) sorts before U+FFFD, so A comes ahead of B.
    static const QStringList names{u"bad\\xff.png=A"_s, u"bad\uFFFD.png=B"_s, u"lone\\x80.png=C"_s,
                                   u"over\\xc0\\xaf.png=D"_s, u"plain.png=E"_s};
    return names;
}

// A host whose Space steps the cursor, as the main window's does.
class SteppingHost : public FakeCommandHost
{
public:
    void pressSpace() override
    {
        FakeCommandHost::pressSpace();
        cursor->ShowNextPicture();
    }
    // Null until init sets it, and null again when init assigns a fresh host, so it has to be set
    // after that assignment and before Space is pressed.
    PictureCursor *cursor = nullptr;
};

} // namespace

// Files whose names are not valid UTF-8, stepped onto, shown, deleted and
// renamed: each time the very file stepped onto, never its look-alike.
class tst_ByteNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachNameIsListedShownAndOpenedApart();
    void deleteRemovesTheFileOnShow_data();
    void deleteRemovesTheFileOnShow();
    void renameMovesTheFileOnShow_data();
    void renameMovesTheFileOnShow();
    void openFindsTheFileByItsBytes();

private:
    // Steps until the file described as `entry` is on show.
    bool stepOnto(const QString &entry);
    // Gives the path in the form CurrentFile holds: the notation is first turned into bytes, then
    // decoded by the codec, so the four characters \xff stand for one byte and come out as one
    // kept character, not as U+FFFD.
    QString textPath(const QString &name) const
    {
        return dir_->path() + u'/' + NameCodec::decode(FolderFixture::nameBytes(name));
    }

    std::unique_ptr<QTemporaryDir> dir_;
    FakeDialogs dialogs_;
    SteppingHost host_;
    FileService files_;
    PathSplitter File1;
    FolderListing File2;
    std::unique_ptr<PictureCursor> cursor_;
    std::unique_ptr<FileCommands> commands_;
};

void tst_ByteNames::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(FolderFixture::build(dir_->path(), lookAlikes()));
    dialogs_ = FakeDialogs();
    host_ = SteppingHost();
    File2.setPath(dir_->path());
    cursor_ = std::make_unique<PictureCursor>(File2, File1, files_, host_);
    host_.cursor = cursor_.get();
    commands_ = std::make_unique<FileCommands>(*cursor_, File1, File2, dialogs_, files_, host_);
}

void tst_ByteNames::cleanup()
{
    FolderFixture::clear(dir_->path());
}

bool tst_ByteNames::stepOnto(const QString &entry)
{
    const QString wanted = textPath(entry.section(u'=', 0, 0));
    // One look more than there are files: the first comes before a step is taken, so with five
    // names up to five steps are looked at before the search gives up.
    for (qint64 i = 0; i <= File2.ListCount(); ++i) {
        if (cursor_->CurrentFile == wanted)
            return true;
        cursor_->ShowNextPicture();
    }
    return false;
}

void tst_ByteNames::eachNameIsListedShownAndOpenedApart()
{
    QCOMPARE(File2.ListCount(), qint64(lookAlikes().size()));
    QStringList tokens;
    for (qint64 i = 0; i < File2.ListCount(); ++i) {
        cursor_->ShowNextPicture();
        const QString shown = host_.addresses.constLast();
        QCOMPARE(shown, cursor_->CurrentFile);
        // The address goes to the view as a URL of the name's bytes: reading
        // the file that URL names gives the bytes of the file stepped onto.
        const QUrl url = WebEngineBrowser::urlFromAddress(shown);
        QCOMPARE(url.scheme(), u"file"_s);
        // Taken fully encoded, as a decoded path would pass through text and could lose the byte:
        // %FF has to come back as the single byte 0xFF.
        const QByteArray path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        QCOMPARE(path, NameCodec::encode(shown).value_or(QByteArray()));
        tokens.append(FolderFixture::describeContents(path));
    }
    // Listing order does not matter here, but a file reached twice does: it would give A, A and no
    // B.
    tokens.sort();
    QCOMPARE(tokens, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}));
}

void tst_ByteNames::deleteRemovesTheFileOnShow_data()
{
    QTest::addColumn<QString>("entry");
    for (const QString &entry : lookAlikes())
        QTest::newRow(qPrintable(entry)) << entry;
}

void tst_ByteNames::deleteRemovesTheFileOnShow()
{
    QFETCH(QString, entry);
    QVERIFY(stepOnto(entry));
    const FileService::Result deleted = cursor_->DeleteCurrentPicture();
    QVERIFY2(deleted.ok(), qPrintable(deleted.reason));
    QStringList left = lookAlikes();
    left.removeOne(entry);
    QCOMPARE(FolderFixture::describe(dir_->path()), left);
    QCOMPARE(File2.ListCount(), qint64(left.size()));
}

void tst_ByteNames::renameMovesTheFileOnShow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("renamed");
    for (const QString &entry : lookAlikes())
        QTest::newRow(qPrintable(entry)) << entry << u"new"_s << u"new.png"_s;
    // The four characters kept from the old name are four undecodable bytes.
    QTest::newRow("bytes kept from the old name")
        << u"x\\xff\\xfe\\xfd\\xfc=F"_s << u"y"_s << u"y\\xff\\xfe\\xfd\\xfc"_s;
}

void tst_ByteNames::renameMovesTheFileOnShow()
{
    QFETCH(QString, entry);
    QFETCH(QString, answer);
    QFETCH(QString, renamed);
    QStringList files = lookAlikes();
    // Just the extra row brings a file of its own; it is made after init gave the listing its
    // path, so the listing must be refreshed before stepOnto can find it.
    if (!files.contains(entry)) {
        QVERIFY(FolderFixture::build(dir_->path(), {entry}));
        files.append(entry);
        File2.Refresh();
    }
    QVERIFY(stepOnto(entry));
    dialogs_.inputAnswer = answer;
    commands_->Rename();
    QVERIFY2(dialogs_.messages.isEmpty(), qPrintable(dialogs_.messages.join(u'\n')));

    files.removeOne(entry);
    files.append(renamed + u'=' + entry.section(u'=', 1));
    files.sort();
    QCOMPARE(FolderFixture::describe(dir_->path()), files);
    QCOMPARE(cursor_->CurrentFile, textPath(renamed));
    QCOMPARE(host_.captions, QStringList{textPath(renamed)});
}

void tst_ByteNames::openFindsTheFileByItsBytes()
{
    for (const QString &entry : lookAlikes()) {
        const QString path = textPath(entry.section(u'=', 0, 0));
        dialogs_.openAnswer = path;
        commands_->Open();
        // The index has to land on the entry with this exact name; a lossy comparison could stop
        // at a look-alike listed earlier.
        QCOMPARE(File2.List(cursor_->CurrentIndex), path.section(u'/', -1));
    }
    QVERIFY(dialogs_.messages.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ByteNames)
#include "tst_bytenames.moc"
