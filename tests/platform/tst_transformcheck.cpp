/*
 * Checks how XML documents that may run an XSLT stylesheet are recognised, and how the answer is
 * kept for a file. The first table gives bytes straight to TransformCheck. The other tests go
 * through real files: one counts the bytes that RequestGuard reads through a SystemCalls subclass,
 * to show that a verdict is reused, and one changes a file behind TransformVerdicts, to show that
 * a verdict is dropped once the file is no longer the same.
 */
#include "platform/files/systemcalls.h"
#include "platform/web/requestguard.h"
#include "platform/web/transformcheck.h"
#include "platform/web/transformverdicts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <array>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Widens each byte with a zero byte, which is right for ASCII text only: "<" becomes 3C 00 with
// the little end first and 00 3C otherwise. No byte-order mark is added; rows that want one put it
// in front.
QByteArray utf16(const QByteArray &text, bool littleEndian)
{
    QByteArray out;
    for (const char c : text)
        out.append(littleEndian ? c : '\0').append(littleEndian ? '\0' : c);
    return out;
}

// An instruction to run an XSLT stylesheet.
QByteArray xsl()
{
    return "<?xml-stylesheet type=\"text/xsl\" href=\"t.xsl\"?>";
}

// The real system calls, counting what is read.
class CountingCalls : public SystemCalls
{
public:
    // Only positive counts are added: the end of a file returns 0 and a failure returns -1, which
    // would otherwise lower the sum.
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        const ssize_t count = SystemCalls::read(fd, buffer, size);
        if (count > 0)
            bytes += count;
        return count;
    }

    qint64 bytes = 0;
};

// A plain XML document of about the given size, with no instruction.
QByteArray largeDocument(qsizetype size)
{
    return "<?xml version=\"1.0\"?><doc>" + QByteArray(size, 'x') + "</doc>";
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

} // namespace

class tst_TransformCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void document_data();
    void document();
    void pageAsksOftenForOneFile();
    void answerFollowsTheFile_data();
    void answerFollowsTheFile();
};

// The expected answer is a "may": malformed or ambiguous instructions count as transforming, and
// the instruction is found wherever it stands in the markup. An xml-stylesheet instruction alone
// is not enough, as the CSS rows show.
void tst_TransformCheck::document_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("mayTransform");

    QTest::newRow("XSLT instruction") << "<?xml version=\"1.0\"?>" + xsl() + "<doc/>" << true;
    QTest::newRow("embedded stylesheet")
        << QByteArray("<?xml-stylesheet type='text/xsl' href='#s'?><doc/>") << true;
    QTest::newRow("instruction after the root element") << "<doc/>" + xsl() << true;
    QTest::newRow("instruction inside the root element") << "<doc>" + xsl() + "</doc>" << true;
    QTest::newRow("instruction past a large root element")
        << "<doc>" + QByteArray(1 << 20, 'x') + "</doc>" + xsl() << true;
    QTest::newRow("after a byte-order mark and white space")
        << "\xef\xbb\xbf \n\t" + xsl() + "<doc/>" << true;
    QTest::newRow("UTF-16 with a byte-order mark")
        << "\xff\xfe" + utf16(xsl() + "<doc/>", true) << true;
    QTest::newRow("UTF-16, big end first, without one") << utf16(xsl() + "<doc/>", false) << true;
    // The mark takes 2 bytes, "<doc/>" 12 and the stray x 1, so the instruction starts at offset
    // 15. It also has the other byte order than the mark announces, so neither alignment nor the
    // mark can be relied on to find it.
    QTest::newRow("UTF-16 at an odd offset")
        << "\xfe\xff" + utf16("<doc/>", false) + 'x' + utf16(xsl(), true) << true;
    QTest::newRow("other XSLT type")
        << QByteArray("<?xml-stylesheet href=\"t\" type=\"application/xml\"?><doc/>") << true;
    QTest::newRow("type spelt with a reference")
        << QByteArray("<?xml-stylesheet type=\"text&#47;xsl\" href=\"t\"?><doc/>") << true;
    // The first type is harmless CSS, so stopping at the first one found would give the wrong
    // answer.
    QTest::newRow("type named twice")
        << QByteArray("<?xml-stylesheet type=\"text/css\" type=\"text/xsl\" href=\"t\"?><doc/>")
        << true;
    QTest::newRow("type with a prefix")
        << QByteArray("<?xml-stylesheet x:type=\"text/xsl\" href=\"t\"?><doc/>") << true;
    QTest::newRow("unquoted") << QByteArray("<?xml-stylesheet type=text/xsl href=t?><doc/>")
                              << true;
    QTest::newRow("instruction never closed") << QByteArray("<doc/><?xml-stylesheet ") << true;
    QTest::newRow("CSS style sheet")
        << QByteArray("<?xml-stylesheet type=\"text/css\" href=\"s.css\"?><doc/>") << false;
    QTest::newRow("CSS style sheet, type left out")
        << QByteArray("<?xml-stylesheet href='s.css' media=\"screen\"?><doc/>") << false;
    QTest::newRow("plain XML") << QByteArray("<?xml version=\"1.0\"?><doc>x</doc>") << false;
    // The instruction is there in this row and the next, but the content does not begin as XML, so
    // it does not count.
    QTest::newRow("not XML: text before the first tag") << "text " + xsl() << false;
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n") + xsl() << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_TransformCheck::document()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, mayTransform);
    QCOMPARE(TransformCheck::mayTransform(content), mayTransform);
}

// A page that names one large file a thousand times, as pictures, has it
// read once: the answer is kept for the file as long as it stays the same.
void tst_TransformCheck::pageAsksOftenForOneFile()
{
    QTemporaryDir dir;
    const QByteArray big = largeDocument(8 << 20);
    QVERIFY(writeFile(dir.filePath(u"big.xml"_s), big));
    QVERIFY(writeFile(dir.filePath(u"index.html"_s), "<!doctype html>"));
    const QUrl page = QUrl::fromLocalFile(dir.filePath(u"index.html"_s));
    CountingCalls calls;
    RequestGuard guard(calls, nullptr);
    for (int i = 0; i < 1000; ++i) {
        QUrl picture = QUrl::fromLocalFile(dir.filePath(u"big.xml"_s));
        // The changing query makes a thousand different addresses of one file, so an answer kept
        // by address would never be found again.
        picture.setQuery(QString::number(i));
        QVERIFY(guard.permits(page, page, picture, QWebEngineUrlRequestInfo::ResourceTypeImage));
    }
    // Equality is strict: 8 MiB of text plus 32 bytes of markup, read once. A second reading, or
    // even the 15 bytes of index.html, would show in the sum.
    QCOMPARE(calls.bytes, big.size());
}

// The answer is the file's as it is now: one changed in place, with its
// size and modification time put back, or another file moved in its place,
// is judged afresh.
void tst_TransformCheck::answerFollowsTheFile_data()
{
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("rewritten in place, times put back") << true;
    QTest::newRow("another file moved in its place") << false;
}

void tst_TransformCheck::answerFollowsTheFile()
{
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"doc.xml"_s);
    // Spaces fill the room of the instruction, so both documents have the same length and the size
    // cannot give the change away.
    const QByteArray plain =
        "<?xml version=\"1.0\"?><doc>" + QByteArray(xsl().size(), ' ') + "</doc>";
    const QByteArray transforming = "<?xml version=\"1.0\"?><doc>" + xsl() + "</doc>";
    QCOMPARE(plain.size(), transforming.size());
    QVERIFY(writeFile(path, plain));
    const QUrl url = QUrl::fromLocalFile(path);
    TransformVerdicts verdicts(SystemCalls::real());
    QVERIFY(verdicts.looksLikeXml(url));
    QVERIFY(!verdicts.mayTransform(url));

    // File times tick with the kernel's coarse clock.
    QTest::qSleep(20);
    if (inPlace) {
        struct stat before = {};
        QCOMPARE(stat(QFile::encodeName(path).constData(), &before), 0);
        QVERIFY(writeFile(path, transforming));
        const std::array<timespec, 2> times = {before.st_atim, before.st_mtim};
        // Access and modification times can be set back, but the change time cannot: the kernel
        // moves it on at the write and again at this call. It is what still tells the two states
        // apart.
        QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times.data(), 0), 0);
    } else {
        // The new file is written while the old one still exists, so the two cannot share an inode
        // number. The old one is then removed because QFile::rename() does not overwrite an
        // existing file.
        QVERIFY(writeFile(path + u".new"_s, transforming));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + u".new"_s, path));
    }
    QVERIFY(verdicts.mayTransform(url));
}

QTEST_GUILESS_MAIN(tst_TransformCheck)
#include "tst_transformcheck.moc"
