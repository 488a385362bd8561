/*
 * Checks the answers RequestGuard gives about requests, as two tables of addresses and expected
 * verdicts. A real tree of files, documents and links is laid out first in a temporary folder,
 * because many rows turn on what is on disk: where a file really lies, whether it exists and what
 * it contains. The table of requests builds its addresses from that tree, so it relies on Qt Test
 * running initTestCase() before the data functions. Every request row is put to a newly made
 * guard, so no answer can carry over from one row to the next.
 */
#include "platform/web/requestguard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using Type = QWebEngineUrlRequestInfo::ResourceType;

// Lets the resource type travel through a data column, since addColumn<Type>() and QFETCH look it
// up as a metatype. The macro specialises a Qt template, so it stands at global scope, ahead of
// the first use.
Q_DECLARE_METATYPE(QWebEngineUrlRequestInfo::ResourceType)

class tst_RequestGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rule_data();
    void rule();
    void webAddress_data();
    void webAddress();

private:
    // A tree of files under dir_ ("pics/a.png" for "{dir}/pics/a.png"), with
    // links that lead out of the folder and within it.
    QTemporaryDir dir_;
};

// A failed check here keeps Qt Test from running the rows, so a half-built tree is not mistaken
// for a wrong answer of the guard.
void tst_RequestGuard::initTestCase()
{
    QVERIFY(dir_.isValid());
    QDir root(dir_.path());
    // The name pics2 begins with pics: a comparison of bare text would count pics2/a.png as lying
    // inside the page's folder.
    for (const QString &folder : {u"pics/css"_s, u"pics2"_s})
        QVERIFY(root.mkpath(folder));
    // Opening for writing is enough to create these, and they stay empty: the rows that use them
    // turn on place and type.
    for (const QString &name :
         {u"pics/index.html"_s, u"pics/a.png"_s, u"pics/css/s.css"_s, u"pics/f.ttf"_s,
          u"pics/other.txt"_s, u"pics2/a.png"_s, u"x.png"_s, u"secret.js"_s}) {
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // These three need content. x.svg carries an instruction that points into itself, while
    // plain.svg has none, so the pair shows that being an SVG is not what gets a picture refused.
    const QList<std::pair<QString, QByteArray>> documents = {
        {u"pics/t.xsl"_s, "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
                          "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>"},
        {u"pics/x.svg"_s, "<?xml-stylesheet type=\"text/xsl\" href=\"#s\"?><svg/>"},
        {u"pics/plain.svg"_s, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
    };
    for (const auto &[name, content] : documents) {
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    // The target is stored as given, so a relative one is resolved from the folder that holds the
    // link: "a.png" in pics/in.png means pics/a.png, while "pics/index.html" in stepped.html
    // starts from the root of the tree.
    const auto link = [&root](const QString &target, const QString &name) {
        return QFile::link(target, root.filePath(name));
    };
    QVERIFY(link(u"/"_s, u"pics/root"_s));
    QVERIFY(link(root.filePath(u"x.png"_s), u"pics/out.png"_s));
    QVERIFY(link(u"a.png"_s, u"pics/in.png"_s));
    QVERIFY(link(u"pics/index.html"_s, u"stepped.html"_s));
}

// Neighbouring rows often differ in one point only, so the name of a failing row tells which part
// of the rule gave way. An empty initiator stands for a navigation by the user, and "null" for an
// opaque origin.
void tst_RequestGuard::rule_data()
{
    QTest::addColumn<QString>("initiator");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("request");
    QTest::addColumn<Type>("type");
    QTest::addColumn<bool>("permitted");

    // What the engine reports: a file document's origin is "file:///", a
    // socket names the document's own address, a data: frame is opaque.
    const QString disk = u"file:///"_s;
    const QString dir = QUrl::fromLocalFile(dir_.path()).toString();
    const QString local = dir + u"/pics/index.html"_s;
    const QString blob = u"blob:file:///0b7c6d3e-2f1a-4e9b-9d1c-1f2e3d4c5b6a"_s;
    QTest::newRow("own picture") << disk << local << dir + u"/pics/a.png"_s
                                 << Type::ResourceTypeImage << true;
    QTest::newRow("own style below")
        << disk << local << dir + u"/pics/css/s.css"_s << Type::ResourceTypeStylesheet << true;
    QTest::newRow("own font") << disk << local << dir + u"/pics/f.ttf"_s
                              << Type::ResourceTypeFontResource << true;
    QTest::newRow("picture of its own making")
        << disk << local << u"data:image/png;base64,AA"_s << Type::ResourceTypeImage << true;
    // The engine's XML library reads what an XSLT stylesheet names by
    // itself, past this guard.
    QTest::newRow("own XSLT stylesheet")
        << disk << local << dir + u"/pics/t.xsl"_s << Type::ResourceTypeStylesheet << false;
    QTest::newRow("own picture carrying a stylesheet instruction")
        << disk << local << dir + u"/pics/x.svg"_s << Type::ResourceTypeImage << false;
    QTest::newRow("own SVG picture")
        << disk << local << dir + u"/pics/plain.svg"_s << Type::ResourceTypeImage << true;
    // Percent-decoded, this address holds the same kind of document as x.svg: an xml-stylesheet
    // instruction of type text/xsl, then an empty svg element. A data: address is therefore judged
    // by its decoded content, not let through for its scheme.
    QTest::newRow("picture of its own making carrying a stylesheet instruction")
        << disk << local
        << u"data:image/svg+xml,%3C%3Fxml-stylesheet%20type%3D%22text%2Fxsl%22%20href%3D%22%23s"
           "%22%3F%3E%3Csvg%2F%3E"_s
        << Type::ResourceTypeImage << false;
    QTest::newRow("script of another folder")
        << disk << local << dir + u"/secret.js"_s << Type::ResourceTypeScript << false;
    // As text the address still begins with the page's folder, but the ".." leads to x.png above
    // it. That file exists, so the refusal comes from its place and not from its absence.
    QTest::newRow("picture of a folder above")
        << disk << local << dir + u"/pics/../x.png"_s << Type::ResourceTypeImage << false;
    QTest::newRow("folder of a like name")
        << disk << local << dir + u"/pics2/a.png"_s << Type::ResourceTypeImage << false;
    // With the tree in /tmp/t, the path is pics/root/tmp/t/x.png below it. The link to "/" turns
    // this into /tmp/t/x.png, outside the page's folder although no ".." appears.
    QTest::newRow("picture through a link to the root")
        << disk << local << dir + u"/pics/root"_s + dir_.path() + u"/x.png"_s
        << Type::ResourceTypeImage << false;
    QTest::newRow("picture that is a link elsewhere")
        << disk << local << dir + u"/pics/out.png"_s << Type::ResourceTypeImage << false;
    QTest::newRow("picture that is a link within the folder")
        << disk << local << dir + u"/pics/in.png"_s << Type::ResourceTypeImage << true;
    QTest::newRow("picture of a file not there")
        << disk << local << dir + u"/pics/gone.png"_s << Type::ResourceTypeImage << false;
    // The page's folder is that of the link's target. stepped.html leads to pics/index.html, so
    // pics/a.png is its own, while x.png, which lies right beside the link, is refused in the next
    // row.
    QTest::newRow("page stepped onto through a link, its own picture")
        << disk << dir + u"/stepped.html"_s << dir + u"/pics/a.png"_s << Type::ResourceTypeImage
        << true;
    QTest::newRow("page stepped onto through a link, beside the link")
        << disk << dir + u"/stepped.html"_s << dir + u"/x.png"_s << Type::ResourceTypeImage
        << false;
    // The file lies in the page's own folder, where a picture would be permitted; here the type of
    // the request decides.
    QTest::newRow("script read") << disk << local << dir + u"/pics/other.txt"_s
                                 << Type::ResourceTypeXhr << false;
    QTest::newRow("frame of a local file")
        << disk << local << dir + u"/pics/b.html"_s << Type::ResourceTypeSubFrame << false;
    QTest::newRow("frame of its own making")
        << disk << local << u"about:srcdoc"_s << Type::ResourceTypeSubFrame << true;
    QTest::newRow("object") << disk << local << dir + u"/pics/a.pdf"_s << Type::ResourceTypeObject
                            << false;
    QTest::newRow("worker") << disk << local << dir + u"/pics/w.js"_s << Type::ResourceTypeWorker
                            << false;
    QTest::newRow("remote picture")
        << disk << local << u"http://127.0.0.1:8080/x.png"_s << Type::ResourceTypeImage << false;
    QTest::newRow("prefetch") << disk << local << u"http://127.0.0.1:8080/"_s
                              << Type::ResourceTypePrefetch << false;
    QTest::newRow("socket") << local << local << u"ws://127.0.0.1:8080/"_s
                            << Type::ResourceTypeWebSocket << false;
    QTest::newRow("document of its own making, read")
        << disk << blob << u"file:///etc/passwd"_s << Type::ResourceTypeXhr << false;
    QTest::newRow("document of its own making, socket")
        << blob << u"file:///0b7c6d3e-2f1a-4e9b-9d1c-1f2e3d4c5b6a"_s << u"ws://127.0.0.1:8080/"_s
        << Type::ResourceTypeWebSocket << false;
    // The initiator says nothing about where the frame lives, so the page has to decide. The last
    // row has the same "null" initiator in a web page and is permitted.
    QTest::newRow("opaque frame in a local page")
        << u"null"_s << local << u"http://127.0.0.1:8080/x.png"_s << Type::ResourceTypeImage
        << false;
    // For a main frame the page column already names the destination, so only the initiator tells
    // these rows apart. A local or an opaque one is refused, while the "typed web address" row,
    // with the same destination and no initiator, is permitted.
    QTest::newRow("leading the window to the web")
        << disk << u"http://127.0.0.1:8080/"_s << u"http://127.0.0.1:8080/"_s
        << Type::ResourceTypeMainFrame << false;
    QTest::newRow("opaque frame leading the window")
        << u"null"_s << u"http://127.0.0.1:8080/"_s << u"http://127.0.0.1:8080/"_s
        << Type::ResourceTypeMainFrame << false;
    QTest::newRow("user navigation")
        << QString() << u"file:///etc/hosts"_s << u"file:///etc/hosts"_s
        << Type::ResourceTypeMainFrame << true;
    // Even the user's own navigation is refused when the document carries the instruction; the row
    // before shows a local file that is permitted.
    QTest::newRow("user navigation to a document carrying a stylesheet instruction")
        << QString() << dir + u"/pics/x.svg"_s << dir + u"/pics/x.svg"_s
        << Type::ResourceTypeMainFrame << false;
    QTest::newRow("typed web address")
        << QString() << u"http://127.0.0.1:8080/"_s << u"http://127.0.0.1:8080/"_s
        << Type::ResourceTypeMainFrame << true;
    QTest::newRow("web page's link")
        << u"https://example.org"_s << u"https://example.net/"_s << u"https://example.net/"_s
        << Type::ResourceTypeMainFrame << true;
    QTest::newRow("web page's own reads")
        << u"https://example.org"_s << u"https://example.org/"_s << u"https://example.org/api"_s
        << Type::ResourceTypeXhr << true;
    QTest::newRow("web page's opaque frame")
        << u"null"_s << u"https://example.org/"_s << u"https://example.net/x.png"_s
        << Type::ResourceTypeImage << true;
}

void tst_RequestGuard::rule()
{
    QFETCH(QString, initiator);
    QFETCH(QString, page);
    QFETCH(QString, request);
    QFETCH(Type, type);
    QFETCH(bool, permitted);
    // An empty column becomes an empty QUrl, and "null" becomes a relative one without a scheme.
    // These are the forms in which a missing and an opaque initiator reach permits().
    QCOMPARE(RequestGuard().permits(QUrl(initiator), QUrl(page), QUrl(request), type), permitted);
}

// A blob: address is judged by the address inside it: https inside makes it a web address, while
// file or null does not.
void tst_RequestGuard::webAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("web");

    QTest::newRow("https") << u"https://example.org/"_s << true;
    QTest::newRow("web page's blob") << u"blob:https://example.org/1-2"_s << true;
    QTest::newRow("file") << u"file:///home/u/a.html"_s << false;
    QTest::newRow("local page's blob") << u"blob:file:///1-2"_s << false;
    QTest::newRow("opaque blob") << u"blob:null/1-2"_s << false;
    QTest::newRow("data") << u"data:text/html,x"_s << false;
    QTest::newRow("about:blank") << u"about:blank"_s << false;
    QTest::newRow("local filesystem") << u"filesystem:file:///temporary/x"_s << false;
}

void tst_RequestGuard::webAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, web);
    QCOMPARE(RequestGuard::isWebAddress(QUrl(url)), web);
}

QTEST_GUILESS_MAIN(tst_RequestGuard)
#include "tst_requestguard.moc"
