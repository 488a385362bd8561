/*
 * Checks which addresses SpecialFile::isNamedBy reports as naming a FIFO or a device rather than a
 * file or folder. Paths are kept as bytes, both in making the files and in the rows, and are then
 * turned into an address by NameCodec::decode and urlFromAddress. A name that is not valid UTF-8
 * is thus followed through the whole conversion.
 */
#include "platform/namecodec.h"
#include "platform/specialfile.h"
#include "platform/webenginebrowser.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class tst_SpecialFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tellsWhatTheEngineMustNotOpen_data();
    void tellsWhatTheEngineMustNotOpen();

private:
    QTemporaryDir dir_;
    QByteArray folder_;
};

void tst_SpecialFile::initTestCase()
{
    folder_ = QFile::encodeName(dir_.path()) + '/';
    QCOMPARE(mkfifo(folder_ + "fifo", 0600), 0);
    QCOMPARE(mkfifo(folder_ + "fifo\xff", 0600), 0);
    QCOMPARE(symlink("fifo", folder_ + "link"), 0);
    QFile file(dir_.filePath(u"file.png"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Removed by its bytes, since an ordinary decoded string, as the temporary folder's own clearing
// uses, cannot spell this name.
void tst_SpecialFile::cleanupTestCase()
{
    ::unlink(folder_ + "fifo\xff");
}

void tst_SpecialFile::tellsWhatTheEngineMustNotOpen_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("special");
    QTest::newRow("fifo") << "fifo"_ba << true;
    QTest::newRow("fifo named by its bytes") << "fifo\xff"_ba << true;
    QTest::newRow("link to a fifo") << "link"_ba << true;
    QTest::newRow("device") << "/dev/null"_ba << true;
    QTest::newRow("file") << "file.png"_ba << false;
    QTest::newRow("folder") << "."_ba << false;
    QTest::newRow("missing") << "gone.png"_ba << false;
}

void tst_SpecialFile::tellsWhatTheEngineMustNotOpen()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, special);
    // /dev/null is taken as it stands; the other rows are names within folder_, which ends in a
    // slash.
    const QByteArray full = path.startsWith('/') ? path : folder_ + path;
    // The address as the view is sent to it.
    const QUrl url = WebEngineBrowser::urlFromAddress(NameCodec::decode(full));
    QCOMPARE(SpecialFile::isNamedBy(url), special);
    // The same path behind a web host names no local file. fromLatin1 turns each byte into one
    // character, so the row with the byte ff gets here too.
    QVERIFY(!SpecialFile::isNamedBy(QUrl(u"http://localhost"_s + QString::fromLatin1(full))));
}

QTEST_GUILESS_MAIN(tst_SpecialFile)
#include "tst_specialfile.moc"
