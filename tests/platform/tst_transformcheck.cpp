/*
 * Feeds byte strings to TransformCheck::mayTransform, which says whether an XML document may run
 * an XSLT stylesheet. The table shows that the answer leans to true: a type that is odd, repeated,
 * prefixed or unquoted counts as a possible transform, and so does an instruction never closed.
 * False is for documents without an instruction, for one that names CSS or no type at all, and for
 * content that does not begin as XML.
 */
#include "platform/web/transformcheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Widens ASCII by putting a zero byte after each character or before it: the opening angle bracket
// becomes 3C 00 with the little end first and 00 3C with the big end first.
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

} // namespace

class tst_TransformCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void document_data();
    void document();
};

void tst_TransformCheck::document_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("mayTransform");

    QTest::newRow("XSLT instruction") << "<?xml version=\"1.0\"?>" + xsl() + "<doc/>" << true;
    QTest::newRow("embedded stylesheet")
        << QByteArray("<?xml-stylesheet type='text/xsl' href='#s'?><doc/>") << true;
    QTest::newRow("instruction after the root element") << "<doc/>" + xsl() << true;
    QTest::newRow("after a byte-order mark and white space")
        << "\xef\xbb\xbf \n\t" + xsl() + "<doc/>" << true;
    QTest::newRow("UTF-16 with a byte-order mark")
        << "\xff\xfe" + utf16(xsl() + "<doc/>", true) << true;
    QTest::newRow("UTF-16, big end first, without one") << utf16(xsl() + "<doc/>", false) << true;
    // The mark and the root element take 2 + 12 bytes and x one more, so the instruction starts at
    // byte 15, and in the other byte order. A search that keeps to even offsets or to the mark's
    // order would miss it.
    QTest::newRow("UTF-16 at an odd offset")
        << "\xfe\xff" + utf16("<doc/>", false) + 'x' + utf16(xsl(), true) << true;
    QTest::newRow("other XSLT type")
        << QByteArray("<?xml-stylesheet href=\"t\" type=\"application/xml\"?><doc/>") << true;
    // The reference spells the slash by its character number, 47, so the type reads text/xsl once
    // it is resolved.
    QTest::newRow("type spelt with a reference")
        << QByteArray("<?xml-stylesheet type=\"text&#47;xsl\" href=\"t\"?><doc/>") << true;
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
    // The instruction is there, but content that does not begin with a tag is not taken as XML;
    // the PNG row is the same case.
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

QTEST_APPLESS_MAIN(tst_TransformCheck)
#include "tst_transformcheck.moc"
