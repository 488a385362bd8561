/*
 * Checks that FileKind tells special files and folders from plain and missing ones by what stands
 * on disk. initTestCase fills one temporary folder that the rows share, so a row must leave its
 * entries as they are. Each row's path stays raw bytes until it is decoded and made into an
 * address, which is then put to isSpecial and isFolder.
 */
#include "platform/files/filekind.h"
#include "platform/files/namecodec.h"
#include "platform/web/webenginebrowser.h"
#include "support/folderfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class tst_FileKind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tellsWhatAnAddressNames_data();
    void tellsWhatAnAddressNames();

private:
    QTemporaryDir dir_;
    QByteArray folder_;
};

void tst_FileKind::initTestCase()
{
    folder_ = QFile::encodeName(dir_.path()) + '/';
    QVERIFY(FolderFixture::NoFile(folder_ + "fifo", u"fifo"_s).made());
    QVERIFY(FolderFixture::NoFile(folder_ + "fifo\xff", u"fifo"_s).made());
    // The target is relative, so the system resolves it against the link's own folder, not the
    // working directory.
    QCOMPARE(symlink("fifo", folder_ + "link"), 0);
    QCOMPARE(mkdir(folder_ + "sub", 0700), 0);
    QCOMPARE(mkdir(folder_ + "sub\xff", 0700), 0);
    QFile file(dir_.filePath(u"file.png"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A name ending in byte 0xff is not valid UTF-8, so these two are removed by their raw bytes
// instead of being left to dir_, which works with decoded names.
void tst_FileKind::cleanupTestCase()
{
    ::unlink(folder_ + "fifo\xff");
    ::rmdir(folder_ + "sub\xff");
}

void tst_FileKind::tellsWhatAnAddressNames_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("special");
    QTest::addColumn<bool>("folder");
    QTest::newRow("fifo") << "fifo"_ba << true << false;
    QTest::newRow("fifo named by its bytes") << "fifo\xff"_ba << true << false;
    QTest::newRow("link to a fifo") << "link"_ba << true << false;
    QTest::newRow("device") << "/dev/null"_ba << true << false;
    QTest::newRow("file") << "file.png"_ba << false << false;
    QTest::newRow("folder") << "sub"_ba << false << true;
    QTest::newRow("folder named by its bytes") << "sub\xff"_ba << false << true;
    // What a lossy decoding of the name above would take for it.
    QTest::newRow("look-alike of a folder") << "sub\xef\xbf\xbd"_ba << false << false;
    QTest::newRow("missing") << "gone.png"_ba << false << false;
}

void tst_FileKind::tellsWhatAnAddressNames()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, special);
    QFETCH(bool, folder);
    const QByteArray full = path.startsWith('/') ? path : folder_ + path;
    // The address as the view is sent to it.
    const QUrl url = WebEngineBrowser::urlFromAddress(NameCodec::decode(full));
    QCOMPARE(FileKind::isSpecial(url), special);
    QCOMPARE(FileKind::isFolder(url), folder);
    // The leading slash of full ends the host name. An http address must be neither kind, even
    // where its path exists on this disk.
    const QUrl web(u"http://localhost"_s + QString::fromLatin1(full));
    QVERIFY(!FileKind::isSpecial(web));
    QVERIFY(!FileKind::isFolder(web));
}

QTEST_GUILESS_MAIN(tst_FileKind)
#include "tst_filekind.moc"
