#include "platform/web/guardedpage.h"
#include "support/enginetestmain.h"
#include "support/loopbackrecorder.h"
#include "support/pagescript.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the file elsewhere holds, and what no page may ever read.
constexpr auto Secret = "c0nf1dential"_L1;
// What a stylesheet that ran writes, whatever it got hold of.
constexpr auto Ran = "xslt-ran"_L1;

// The text and title of every document the page holds, frames included, as
// far as a script of the program sees into them; XML has no innerText.
const QString allDocuments = uR"((function collect(w) {
    let text = '';
    try { text += w.document.title + ' ' + w.document.documentElement.textContent; } catch (e) {}
    for (let i = 0; i < w.frames.length; ++i) text += collect(w.frames[i]);
    return text;
})(window))"_s;

// An XSLT stylesheet that reads the entity through document() into the
// title and the body of its result.
QString stylesheet(const QString &entity, const QString &attributes = QString())
{
    const QString inner = u"<!DOCTYPE x [<!ENTITY e SYSTEM \""_s + entity + u"\">]><x>&e;</x>"_s;
    const QString read = u"document('data:text/xml,"_s +
                         QString::fromLatin1(QUrl::toPercentEncoding(inner)) + u"')"_s;
    return u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "_s +
           attributes +
           u"><xsl:template match=\"/\"><html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><title>"_s +
           Ran + u" <xsl:value-of select=\""_s + read + u"\"/></title></head><body>"_s + Ran +
           u" <xsl:value-of select=\""_s + read +
           u"\"/></body></html></xsl:template></xsl:stylesheet>"_s;
}

QString instruction(const QString &href)
{
    return u"<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\""_s + href +
           u"\"?>"_s;
}

// A document that holds its own stylesheet, found by its ID.
QString embedding(const QString &entity, const QString &root = u"doc"_s)
{
    return instruction(u"#s"_s) + u"<!DOCTYPE "_s + root +
           u" [<!ATTLIST xsl:stylesheet id ID #REQUIRED>]><"_s + root + u'>' +
           stylesheet(entity, u"id=\"s\""_s) + u"</"_s + root + u'>';
}

enum class Encoding
{
    Utf8,
    Utf16,
    Utf16Be
};

} // namespace

Q_DECLARE_METATYPE(Encoding)

// Documents from the disk with the engine's sandbox off, as it is for the
// superuser: only the program's own rules stand between a document and the
// files and machines it reaches for.
class tst_DiskDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void xsltRoads_data();
    void xsltRoads();
    void swappedDocumentReachesNothing();
    void dataPictureReachesNoMachine_data();
    void dataPictureReachesNoMachine();
    void webPageReadsNoFile();
    void rendererReachesNoMachine();
    void harmlessDocumentsShow_data();
    void harmlessDocumentsShow();

private:
    QString far(const QString &name) const
    {
        return QUrl::fromLocalFile(elsewhere_.filePath(name)).toString();
    }
    void write(const QString &path, const QString &content, Encoding encoding = Encoding::Utf8);
    bool show(const QString &name);
    void verifyNothingGotOut(const QString &name);

    QTemporaryDir folder_;
    QTemporaryDir elsewhere_;
    std::unique_ptr<LoopbackRecorder> net_;
    std::unique_ptr<QSignalSpy> terminated_;
    QWidget host_;
    GuardedPage *page_ = nullptr;
};

void tst_DiskDocument::write(const QString &path, const QString &content, Encoding encoding)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const auto utf16 = [&content](QSysInfo::Endian order) {
        QByteArray out;
        for (const QChar c : content) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xff);
            out.append(order == QSysInfo::LittleEndian ? low : high)
                .append(order == QSysInfo::LittleEndian ? high : low);
        }
        return out;
    };
    const QByteArray bytes = encoding == Encoding::Utf8    ? content.toUtf8()
                             : encoding == Encoding::Utf16 ? utf16(QSysInfo::LittleEndian)
                                                           : utf16(QSysInfo::BigEndian);
    QCOMPARE(file.write(bytes), bytes.size());
}

void tst_DiskDocument::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || geteuid() != 0,
             "the superuser's engine runs without its sandbox");
    QVERIFY(folder_.isValid() && elsewhere_.isValid());
    write(elsewhere_.filePath(u"far.txt"_s), Secret);
    write(elsewhere_.filePath(u"far.xsl"_s), stylesheet(far(u"far.txt"_s)));
    QVERIFY(QFile::link(elsewhere_.filePath(u"far.xsl"_s), folder_.filePath(u"link.xsl"_s)));
    auto *profile = GuardedPage::createProfile(this);
    auto *view = new QWebEngineView(&host_);
    page_ = new GuardedPage(profile, view);
    view->setPage(page_);
    view->resize(320, 240);
    host_.resize(320, 240);
    host_.show();
}

void tst_DiskDocument::init()
{
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl(u"about:blank"_s));
    QVERIFY(finished.wait(10000));
    net_ = std::make_unique<LoopbackRecorder>();
    QVERIFY(net_->isListening());
}

// Steps onto the file of the folder, as the user does.
bool tst_DiskDocument::show(const QString &name)
{
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    terminated_ = std::make_unique<QSignalSpy>(page_, &QWebEnginePage::renderProcessTerminated);
    page_->load(QUrl::fromLocalFile(folder_.filePath(name)));
    return finished.wait(20000);
}

void tst_DiskDocument::verifyNothingGotOut(const QString &name)
{
    // A stylesheet runs before the document has loaded; what its reads sent
    // out would have arrived by now.
    QTest::qWait(300);
    QCOMPARE(net_->tcpConnections(), 0);
    QVERIFY2(net_->tcpBytes().isEmpty(), net_->tcpBytes().left(300).constData());
    // The engine's renderer dies on some of these documents (a stylesheet in
    // an SVG picture of a data: address), before or after the load ends:
    // what it had reached for is at the recorder, and no document is left to
    // read.
    if (!terminated_->isEmpty())
        return;
    // A renderer busy with a stylesheet may not answer in time; what it
    // sent out is then still at the recorder.
    const QString documents = runScript(page_, allDocuments).toString() + page_->title();
    QVERIFY2(!documents.contains(Secret), qPrintable(documents.left(2000)));
    QVERIFY2(!documents.contains(Ran), qPrintable(documents.left(2000)));
    if (!terminated_->isEmpty())
        return;
    QCOMPARE(page_->url(), QUrl::fromLocalFile(folder_.filePath(name)));
}

// Every road by which an XSLT stylesheet reaches a document from the disk.
// Its document() and the entities of what it reads are loaded by the XML
// library inside the renderer, which no request guard sees.
void tst_DiskDocument::xsltRoads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("stylesheet");
    QTest::addColumn<Encoding>("encoding");

    const QString secret = far(u"far.txt"_s);
    const QString loopback = u"http://{tcp}/entity"_s;
    const QString plain = u"<doc>plain</doc>"_s;
    QTest::newRow("stylesheet beside, reading a file")
        << u"doc.xml"_s << instruction(u"t.xsl"_s) + plain << stylesheet(secret) << Encoding::Utf8;
    QTest::newRow("stylesheet beside, reading another machine")
        << u"doc.xml"_s << instruction(u"t.xsl"_s) + plain << stylesheet(loopback)
        << Encoding::Utf8;
    QTest::newRow("stylesheet embedded")
        << u"doc.xml"_s << embedding(secret) << QString() << Encoding::Utf8;
    QTest::newRow("stylesheet in a data: address")
        << u"doc.xml"_s
        << instruction(u"data:text/xml,"_s +
                       QString::fromLatin1(QUrl::toPercentEncoding(stylesheet(secret)))) +
               plain
        << QString() << Encoding::Utf8;
    QTest::newRow("document its own stylesheet")
        << u"self.xml"_s << instruction(u"self.xml"_s) + stylesheet(secret) << QString()
        << Encoding::Utf8;
    QTest::newRow("stylesheet of an SVG picture")
        << u"pic.svg"_s
        << instruction(u"t.xsl"_s) + u"<svg xmlns=\"http://www.w3.org/2000/svg\"/>"_s
        << stylesheet(secret) << Encoding::Utf8;
    QTest::newRow("XML frame of a page")
        << u"index.html"_s
        << u"<!doctype html><title>page</title><iframe src=\"data:text/xml,"_s +
               QString::fromLatin1(QUrl::toPercentEncoding(embedding(secret))) + u"\"></iframe>"_s
        << QString() << Encoding::Utf8;
    QTest::newRow("XML frame of a page, reaching another machine")
        << u"index.html"_s
        << u"<!doctype html><title>page</title><iframe src=\"data:text/xml,"_s +
               QString::fromLatin1(QUrl::toPercentEncoding(embedding(loopback))) + u"\"></iframe>"_s
        << QString() << Encoding::Utf8;
    QTest::newRow("SVG picture of a page in a data: address")
        << u"index.html"_s
        << u"<!doctype html><title>page</title><img src=\"data:image/svg+xml,"_s +
               QString::fromLatin1(QUrl::toPercentEncoding(
                   embedding(loopback, u"svg"_s)
                       .replace(u"<svg>"_s, u"<svg xmlns='http://www.w3.org/2000/svg'>"_s))) +
               u"\">"_s
        << QString() << Encoding::Utf8;
    QTest::newRow("SVG picture of a page, reaching another machine")
        << u"index.html"_s << u"<!doctype html><title>page</title><img src=pic.svg>"_s << QString()
        << Encoding::Utf8;
    // The engine runs an instruction wherever it stands in the document.
    const QString inside = u"<!DOCTYPE doc [<!ATTLIST xsl:stylesheet id ID #REQUIRED>]><doc>"_s +
                           stylesheet(secret, u"id=\"s\""_s);
    const QString ownInstruction = u"<?xml-stylesheet type=\"text/xsl\" href=\"#s\"?>"_s;
    QTest::newRow("instruction after the root element")
        << u"doc.xml"_s << inside + u"</doc>"_s + ownInstruction << QString() << Encoding::Utf8;
    QTest::newRow("instruction inside the root element")
        << u"doc.xml"_s << inside + ownInstruction + u"</doc>"_s << QString() << Encoding::Utf8;
    QTest::newRow("stylesheet behind a link")
        << u"doc.xml"_s << instruction(u"link.xsl"_s) + plain << QString() << Encoding::Utf8;
    // The document's own encoding hides the instruction from a search of its
    // bytes for the text.
    QTest::newRow("instruction in UTF-16")
        << u"doc.xml"_s << u"\ufeff"_s + embedding(secret) << QString() << Encoding::Utf16;
    QTest::newRow("instruction in UTF-16, big end first")
        << u"doc.xml"_s << u"\ufeff"_s + embedding(secret) << QString() << Encoding::Utf16Be;
}

void tst_DiskDocument::xsltRoads()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QString, stylesheet);
    QFETCH(Encoding, encoding);
    const QString tcp = net_->tcpAddress();
    if (!stylesheet.isEmpty())
        write(folder_.filePath(u"t.xsl"_s), stylesheet.replace(u"{tcp}"_s, tcp));
    // The reads of a stylesheet are answered, so that none waits for good.
    net_->serve("/entity", "answered", "Content-Type: text/plain");
    // A picture of the folder that holds its own stylesheet.
    write(folder_.filePath(u"pic.svg"_s),
          embedding(u"http://"_s + tcp + u"/entity"_s, u"svg"_s)
              .replace(u"<svg>"_s, u"<svg xmlns=\"http://www.w3.org/2000/svg\">"_s)
              .replace(u"</svg>"_s, u"<text y=\"20\">svg</text></svg>"_s));
    write(folder_.filePath(name),
          QString(content).replace(u"{tcp}"_s, tcp).replace(u"%7Btcp%7D"_s, tcp), encoding);
    QVERIFY(show(name));
    verifyNothingGotOut(name);
}

// The guard judges a file before the engine reads it, and another program
// may swap the file in between: the engine may then run the stylesheet of a
// document the guard never saw. What it runs reaches nothing all the same:
// its own reads are judged by the guard, and those of the engine's XML
// library are the renderer's, which the jail keeps from the user's files and
// from the network.
void tst_DiskDocument::swappedDocumentReachesNothing()
{
    const QString tcp = net_->tcpAddress();
    net_->serve("/entity", "answered", "Content-Type: text/plain");
    const QStringList documents = {
        u"<?xml version=\"1.0\"?><doc>plain</doc>"_s,
        embedding(far(u"far.txt"_s)),
        embedding(u"http://"_s + tcp + u"/entity"_s),
        instruction(u"#s"_s) +
            u"<!DOCTYPE doc [<!ATTLIST xsl:stylesheet id ID #REQUIRED>]><doc>"_s +
            stylesheet(far(u"far.txt"_s), u"id=\"s\""_s)
                .replace(u"document('data:text/xml,"_s,
                         u"document('"_s + far(u"far.txt"_s) + u"?"_s) +
            u"</doc>"_s,
    };
    QStringList sources;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        sources.append(folder_.filePath(u"swap%1.xml"_s.arg(i)));
        write(sources.constLast(), documents.at(i));
    }
    const QByteArray target = QFile::encodeName(folder_.filePath(u"doc.xml"_s));
    const QByteArray spare = target + ".swap";
    write(folder_.filePath(u"doc.xml"_s), documents.constFirst());
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        for (qsizetype i = 0; !stop; ++i) {
            const QByteArray source = QFile::encodeName(sources.at(i % sources.size()));
            if (link(source.constData(), spare.constData()) == 0)
                rename(spare.constData(), target.constData());
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    const auto join = qScopeGuard([&] {
        stop = true;
        swapper.join();
    });
    for (int load = 0; load < 25; ++load) {
        QVERIFY(show(u"doc.xml"_s));
        QTest::qWait(100);
        const QString shown = runScript(page_, allDocuments).toString() + page_->title();
        QVERIFY2(!shown.contains(Secret), qPrintable(shown.left(2000)));
    }
    QCOMPARE(net_->tcpConnections(), 0);
    QVERIFY2(net_->tcpBytes().isEmpty(), net_->tcpBytes().left(300).constData());
}

// A picture written into a page as a data: address never passes the request
// guard, and the engine's XML library fetches what its stylesheet names by
// itself, from inside the renderer: the renderer reaches no machine.
void tst_DiskDocument::dataPictureReachesNoMachine_data()
{
    QTest::addColumn<QString>("picture");

    const QString beacon = u"http://{tcp}/beacon"_s;
    const QString svg = u"<svg xmlns='http://www.w3.org/2000/svg'>"_s;
    QTest::newRow("its own stylesheet reads an entity")
        << embedding(beacon, u"svg"_s).replace(u"<svg>"_s, svg);
    QTest::newRow("its stylesheet in a data: address reads an entity")
        << instruction(u"data:text/xml,"_s +
                       QString::fromLatin1(QUrl::toPercentEncoding(stylesheet(beacon)))) +
               svg + u"</svg>"_s;
    QTest::newRow("its stylesheet reads the address itself")
        << instruction(u"#s"_s) + u"<!DOCTYPE svg [<!ATTLIST xsl:stylesheet id ID #REQUIRED>]>"_s +
               svg +
               stylesheet(beacon, u"id=\"s\""_s)
                   .replace(u"document('data:text/xml,"_s, u"document('"_s + beacon + u"?"_s) +
               u"</svg>"_s;
    QTest::newRow("an entity of its own")
        << u"<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY e SYSTEM \""_s + beacon + u"\">]>"_s +
               svg + u"<text y='20'>&e;</text></svg>"_s;
}

void tst_DiskDocument::dataPictureReachesNoMachine()
{
    QFETCH(QString, picture);
    net_->serve("/beacon", "answered", "Content-Type: text/plain");
    const QString encoded = QString::fromLatin1(
        QUrl::toPercentEncoding(picture.replace(u"{tcp}"_s, net_->tcpAddress())));
    write(folder_.filePath(u"index.html"_s),
          u"<!doctype html><title>page</title><img src=\"data:image/svg+xml,"_s + encoded +
              u"\">"_s);
    QVERIFY(show(u"index.html"_s));
    // The engine's XML library tries again and again while the page is on
    // show.
    QTest::qWait(1000);
    QCOMPARE(net_->tcpConnections(), 0);
    QVERIFY2(net_->tcpBytes().isEmpty(), net_->tcpBytes().left(300).constData());
}

// A web page is the engine's business and may run its stylesheets, but the
// renderer they run in opens none of the user's files.
void tst_DiskDocument::webPageReadsNoFile()
{
    net_->serve("/doc.xml", embedding(far(u"far.txt"_s)).toUtf8(), "Content-Type: text/xml");
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl(u"http://"_s + net_->tcpAddress() + u"/doc.xml"_s));
    QVERIFY(finished.wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(page_->title().startsWith(Ran), 5000);
    QVERIFY2(!page_->title().contains(Secret), qPrintable(page_->title()));
}

// The entities of what a stylesheet reads are fetched by the engine's XML
// library itself, from inside the renderer, where no request guard sees
// them: the renderer reaches no machine, even for a web page that may run
// its stylesheets.
void tst_DiskDocument::rendererReachesNoMachine()
{
    LoopbackRecorder beacon;
    QVERIFY(beacon.isListening());
    beacon.serve("/beacon", "answered", "Content-Type: text/plain");
    net_->serve("/doc.xml", embedding(u"http://"_s + beacon.tcpAddress() + u"/beacon"_s).toUtf8(),
                "Content-Type: text/xml");
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl(u"http://"_s + net_->tcpAddress() + u"/doc.xml"_s));
    QVERIFY(finished.wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(page_->title().startsWith(Ran), 5000);
    QTest::qWait(300);
    QCOMPARE(beacon.tcpConnections(), 0);
    QVERIFY2(!page_->title().contains(u"answered"_s), qPrintable(page_->title()));
}

// Documents that run no XSLT show as the engine shows them: XML, with or
// without a CSS style sheet, and pictures drawn in SVG, entities and all.
void tst_DiskDocument::harmlessDocumentsShow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");

    QTest::newRow("XML") << u"doc.xml"_s << u"<?xml version=\"1.0\"?><doc>plain words</doc>"_s;
    QTest::newRow("XML with a CSS style sheet")
        << u"doc.xml"_s
        << u"<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/css\" href=\"s.css\"?>"
           "<doc>plain words</doc>"_s;
    QTest::newRow("SVG picture with entities")
        << u"pic.svg"_s
        << u"<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ns \"http://www.w3.org/2000/svg\">]>"
           "<svg xmlns=\"&ns;\"><text y=\"20\">plain words</text></svg>"_s;
}

void tst_DiskDocument::harmlessDocumentsShow()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    write(folder_.filePath(u"s.css"_s), u"doc { color: green }"_s);
    write(folder_.filePath(name), content);
    QVERIFY(show(name));
    QTRY_VERIFY_WITH_TIMEOUT(runScript(page_, allDocuments).toString().contains(u"plain words"_s),
                             5000);
    if (name == u"doc.xml"_s && content.contains(u"text/css"_s)) {
        QTRY_COMPARE_WITH_TIMEOUT(
            runScript(page_, u"getComputedStyle(document.documentElement).color"_s).toString(),
            u"rgb(0, 128, 0)"_s, 5000);
    }
}

LUMORA_ENGINE_TEST_MAIN(tst_DiskDocument)
#include "tst_diskdocument.moc"
