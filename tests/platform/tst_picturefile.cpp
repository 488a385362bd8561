/*
 * Checks which local files count as pictures, how a file's identity changes with the file, and how
 * a URL becomes a path in bytes. The picture test writes each row's content under its name in a
 * fresh folder, so name and content are judged together. The identity test takes one file through
 * a series of changes, each compared with the identity taken just before it, so its steps must
 * stay in order.
 */
#include "platform/files/picturefile.h"
#include "support/folderfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <array>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray png()
{
    // The length is given because the bytes contain zeros: 8 of signature, 4 of chunk length and 4
    // of chunk type make 16.
    return QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
}

QByteArray jpeg()
{
    return QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
}

QByteArray page()
{
    return QByteArrayLiteral("<!doctype html><script>document.title = 'ran'</script>");
}

} // namespace

class tst_PictureFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isPicture_data();
    void isPicture();
    void identityFollowsTheFile();
    void localPathKeepsTheBytes();
};

void tst_PictureFile::isPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("picture");

    QTest::newRow("png") << u"a.png"_s << png() << true;
    QTest::newRow("jpeg, capital name") << u"a.JPG"_s << jpeg() << true;
    QTest::newRow("jpeg") << u"a.jpeg"_s << jpeg() << true;
    // Without a length the array ends at the first zero byte, so this file holds 7 bytes and the
    // bmp one 3.
    QTest::newRow("gif") << u"a.gif"_s << QByteArray("GIF89a\1\0\1\0") << true;
    QTest::newRow("webp") << u"a.webp"_s << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << true;
    QTest::newRow("bmp") << u"a.bmp"_s << QByteArray("BM\x3A\0\0\0") << true;
    QTest::newRow("icon") << u"a.ico"_s << QByteArray("\0\0\1\0\1\0", 6) << true;
    // The name and the bytes must each belong to a picture, but not to the same kind.
    QTest::newRow("another picture's bytes") << u"a.gif"_s << png() << true;
    // The engine picks the document type by the name: these would run scripts.
    QTest::newRow("page with picture bytes") << u"a.html"_s << png() + page() << false;
    QTest::newRow("svg") << u"a.svg"_s << QByteArray("<svg><script>1</script></svg>") << false;
    QTest::newRow("no extension") << u"png"_s << png() << false;
    // A picture's name on something else.
    QTest::newRow("page named as a picture") << u"a.png"_s << page() << false;
    QTest::newRow("empty") << u"a.png"_s << QByteArray() << false;
    QTest::newRow("short") << u"a.png"_s << QByteArray("\x89P") << false;
}

void tst_PictureFile::isPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, picture);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out the buffered bytes before the file is read again by its path.
    file.close();
    QCOMPARE(PictureFile::isPicture(QFile::encodeName(file.fileName())), picture);
}

void tst_PictureFile::identityFollowsTheFile()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"a.png"_s));
    // The folder, the FIFO and the link are all named .png, so a refusal comes from what they are
    // and not from their names.
    const QByteArray folder = QFile::encodeName(dir.filePath(u"b.png"_s));
    const QByteArray fifo = QFile::encodeName(dir.filePath(u"c.png"_s));
    const QByteArray link = QFile::encodeName(dir.filePath(u"d.png"_s));
    QFile file(QString::fromLocal8Bit(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png());
    file.close();
    QVERIFY(QDir().mkdir(QString::fromLocal8Bit(folder)));
    QVERIFY(FolderFixture::NoFile(fifo, u"fifo"_s).made());
    QVERIFY(QFile::link(QString::fromLocal8Bit(path), QString::fromLocal8Bit(link)));

    // Nothing but a regular file counts, and a FIFO is never opened (it would block).
    QVERIFY(!PictureFile::identify(folder));
    QVERIFY(!PictureFile::isPicture(folder));
    QVERIFY(!PictureFile::identify(fifo));
    QVERIFY(!PictureFile::isPicture(fifo));
    QVERIFY(!PictureFile::identify(path + "-gone"));
    QVERIFY(PictureFile::isPicture(link));

    const auto before = PictureFile::identify(path);
    QVERIFY(before);
    // A link has the identity of the file it points to.
    QCOMPARE(PictureFile::identify(link), before);
    // Rewritten in place with the same size: only the time tells.
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.write(png());
    // Setting a time five seconds ahead makes the difference certain, even if both writes fall
    // within one tick of the file system's clock.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                             QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(PictureFile::identify(path) != before);
    // Rewritten in place with the same size and its modification time put
    // back, as cp -p and rsync -t --inplace do: the change time still moves.
    const auto modified = PictureFile::identify(path);
    struct stat kept = {};
    QCOMPARE(::stat(path.constData(), &kept), 0);
    // Lets the clock that stamps files move on, so that the next change time differs from the one
    // in the identity just taken.
    QTest::qWait(20);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.write(png());
    file.close();
    // utimensat takes the access time first, then the modification time.
    const std::array<timespec, 2> times{kept.st_atim, kept.st_mtim};
    // Done after the close, since a later write would move the modification time again.
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times.data(), 0), 0);
    QVERIFY(PictureFile::identify(path) != modified);
    // Replaced by another file of the same content.
    const auto rewritten = PictureFile::identify(path);
    // The copy is made while the old file still exists, so the two cannot share an inode number;
    // removing first could let the number be used again.
    QVERIFY(QFile::copy(QString::fromLocal8Bit(path), dir.filePath(u"e.png"_s)));
    QVERIFY(QFile::remove(QString::fromLocal8Bit(path)));
    QVERIFY(QFile::rename(dir.filePath(u"e.png"_s), QString::fromLocal8Bit(path)));
    QVERIFY(PictureFile::identify(path) != rewritten);
}

void tst_PictureFile::localPathKeepsTheBytes()
{
    // A name that is not valid UTF-8 comes back byte for byte.
    QUrl url(u"file:///tmp/caf%E9%20%231.png"_s);
    // %E9 alone is no valid UTF-8 and must stay the single byte E9, while %20 and %23 become a
    // space and a #.
    QCOMPARE(PictureFile::localPath(url), QByteArray("/tmp/caf\xE9 #1.png"));
    QCOMPARE(PictureFile::localPath(QUrl(u"https://example.org/a.png"_s)), QByteArray());
    // A file URL that names a host is not a local path, so it gives an empty result like the web
    // address.
    QCOMPARE(PictureFile::localPath(QUrl(u"file://host/share/a.png"_s)), QByteArray());
}

QTEST_GUILESS_MAIN(tst_PictureFile)
#include "tst_picturefile.moc"
