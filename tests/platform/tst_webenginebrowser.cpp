/*
 * Drives a WebEngineBrowser against a real web engine and checks what its user sees and is told:
 * the address, the caption, the events and the pixels. The usual path is Navigate, a wait on
 * signals and on Busy, then comparisons of LocationURL, LocationName and grabbed images. Most
 * cases share one browser and one folder of pictures, so a case begins with whatever the last one
 * left on show. Cases about the very first page build a browser of their own, as the shared one
 * may have loaded pages by then. Rows and their expected geometry assume a view of 320x240 unless
 * a case resizes it.
 */
#include "platform/decode/picturepage.h"
#include "platform/files/namecodec.h"
#include "platform/web/picturepreview.h"
#include "platform/web/webenginebrowser.h"
#include "support/enginetestmain.h"
#include "support/folderfixture.h"
#include "support/pagescript.h"
#include "support/pngchunks.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Qt Test runs the slots in the order they are declared here, on one instance. A case that changes
// the shared browser's size or leaves files in dir_ therefore affects those after it.
class tst_WebEngineBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void urlFromAddress_data();
    void urlFromAddress();
    void pictureReportsItsLocation();
    void freshViewHasTheEmptyDocumentAlready();
    void engineStartsOnceTheStartingPageIsShown();
    void pictureAskedForFirstIsShownBeforeTheEngineStarts_data();
    void pictureAskedForFirstIsShownBeforeTheEngineStarts();
    void sameAddressAgainCompletes();
    void textThatIsNoAddressShowsAnErrorPage();
    void localPageKeepsToItself();
    void undecodableNameOpensItsOwnFile();
    void whatIsNoFileNeverStopsTheView_data();
    void whatIsNoFileNeverStopsTheView();
    void unshownAddressIsNamed_data();
    void unshownAddressIsNamed();
    void debugAddressIsNamedAndNotOpened_data();
    void debugAddressIsNamedAndNotOpened();
    void drawingIsFittedAsAPicture_data();
    void drawingIsFittedAsAPicture();
    void pictureTheEngineCannotShowIsShownAsOne_data();
    void pictureTheEngineCannotShowIsShownAsOne();
    void pictureTheEngineCannotShowFollowsTheViewsSize_data();
    void pictureTheEngineCannotShowFollowsTheViewsSize();

private:
    QVariant evaluate(const QString &script);
    // Writes each commit with the address, and each finish with the name,
    // that the browser reports at that moment, for as long as scope lives.
    void logEvents(QStringList &events, const QObject &scope);

    // Holds pic.png and anim.png for the whole run; cases add pages of their own beside them.
    // Declared first, so it is destroyed after host_.
    QTemporaryDir dir_;
    QWidget host_;
    // Made in initTestCase and not before, so nothing may use it earlier than that.
    WebEngineBrowser *browser_ = nullptr;
};

// The slots keep a pointer to events, and the connections end when scope is destroyed. Declare
// events before scope in the caller: locals are destroyed in reverse order, so no slot can then
// write to a list that is gone.
void tst_WebEngineBrowser::logEvents(QStringList &events, const QObject &scope)
{
    // The address is read inside the slot and not afterwards, so the log shows whether the browser
    // already reports the new location when it signals the commit.
    connect(browser_, &WebBrowser::NavigateComplete2, &scope,
            [this, log = &events] { log->append(u"commit "_s + browser_->LocationURL()); });
    connect(browser_, &WebBrowser::DownloadComplete, &scope,
            [this, log = &events] { log->append(u"done "_s + browser_->LocationName()); });
}

// Runs once before the other slots; if a check fails here, Qt Test runs none of them.
void tst_WebEngineBrowser::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The size is part of the expected caption, "pic.png (64×48)", and is smaller than the view,
    // so the picture is shown unscaled. Its flat colour can be compared exactly, as PNG loses
    // nothing.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(dir_.filePath(u"pic.png"_s)));
    // An animation gets no preview: its default image need not be a frame.
    QFile png(dir_.filePath(u"pic.png"_s));
    QVERIFY(png.open(QIODevice::ReadOnly));
    QByteArray animated = png.readAll();
    // A PNG chunk starts with a four-byte length ahead of its type, so four bytes before "IDAT" is
    // the boundary between chunks. The control chunk has to come before the image data to make the
    // file an animation; it states one frame and a repeat count of zero, which means endless.
    animated.insert(animated.indexOf("IDAT") - 4,
                    PngChunks::chunk("acTL", PngChunks::bigEndian(1) + PngChunks::bigEndian(0)));
    QFile animation(dir_.filePath(u"anim.png"_s));
    QVERIFY(animation.open(QIODevice::WriteOnly));
    QCOMPARE(animation.write(animated), animated.size());
    host_.resize(320, 240);
    browser_ = new WebEngineBrowser(&host_);
    host_.show();
}

// Expected places follow from fitting and centring in 320x240. A 4096 square shrinks to 240x240,
// leaving (320 - 240) / 2 = 40 on the left. A 100x50 drawing keeps its size at ((320 - 100) / 2,
// (240 - 50) / 2) = (110, 95). With only a 2:1 view box it takes the full width, 320x160, with 40
// above.
void tst_WebEngineBrowser::drawingIsFittedAsAPicture_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QString>("title");
    // Where the drawing lies in the 320x240 view.
    QTest::addColumn<QRect>("drawn");

    // With preserveAspectRatio "none" the 200x100 view box is stretched over the whole square.
    // Otherwise the blue would fill only a band of it and the corner checks would fail.
    QTest::newRow("larger than the view")
        << "width=\"4096\" height=\"4096\" viewBox=\"0 0 200 100\" preserveAspectRatio=\"none\""_ba
        << u"drawing.svg (4096×4096)"_s << QRect(40, 0, 240, 240);
    QTest::newRow("smaller than the view")
        << "width=\"100\" height=\"50\" viewBox=\"0 0 200 100\""_ba << u"drawing.svg (100×50)"_s
        << QRect(110, 95, 100, 50);
    // A drawing that states no size fills the view as its view box says.
    QTest::newRow("no size stated")
        << "viewBox=\"0 0 200 100\""_ba << u"drawing.svg"_s << QRect(0, 40, 320, 160);
}

void tst_WebEngineBrowser::drawingIsFittedAsAPicture()
{
    // Drawn as a picture, the drawing neither runs its script nor loads the
    // picture of its folder it names: it stays blue where, as a document of
    // its own, it would turn red.
    QFETCH(QByteArray, root);
    QFETCH(QString, title);
    QFETCH(QRect, drawn);
    QTemporaryDir dir;
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.filePath(u"red.png"_s)));
    QFile drawing(dir.filePath(u"drawing.svg"_s));
    QVERIFY(drawing.open(QIODevice::WriteOnly));
    drawing.write("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
                  root +
                  ">"
                  "<rect width=\"200\" height=\"100\" fill=\"#0000ff\"/>"
                  "<image xlink:href=\"red.png\" width=\"200\" height=\"100\"/>"
                  "<script>document.documentElement.style.fill='red'</script></svg>");
    // Closing flushes the buffered text, so the engine finds the complete drawing on disk.
    drawing.close();
    // The rows' rectangles hold for this size of the view alone.
    browser_->widget()->setGeometry(0, 0, 320, 240);

    QStringList events;
    const QObject scope;
    logEvents(events, scope);
    browser_->Navigate(drawing.fileName());
    // Exactly two entries are wanted, one commit and one finish. An extra event that comes while
    // the browser is still busy makes the wait run out instead of passing unseen.
    QTRY_VERIFY_WITH_TIMEOUT(events.size() == 2 && !browser_->Busy(), 20000);
    const QString location = QUrl::fromLocalFile(drawing.fileName()).toString();
    QCOMPARE(events, (QStringList{u"commit "_s + location, u"done "_s + title}));
    QCOMPARE(browser_->LocationURL(), location);
    QCOMPARE(browser_->LocationName(), title);

    // Grabs the widget anew on each call, so a retrying comparison sees frames painted in the
    // meantime.
    const auto colourAt = [this](QPoint at) {
        return browser_->widget()->grab().toImage().pixelColor(at).rgb() | 0xff000000;
    };
    const QPoint centre = drawn.center();
    // The finish may be signalled before the pixels reach the widget, so the first colour is
    // waited for. Once the centre is blue the frame is there, and the other points are compared
    // without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(colourAt(centre), QColor(Qt::blue).rgb(), 10000);
    // Inside the drawing at its corners, and the page's background around it.
    QCOMPARE(colourAt(drawn.topLeft() + QPoint(2, 2)), QColor(Qt::blue).rgb());
    // QRect's bottomRight() is the last pixel inside, left + width - 1. Two pixels further in
    // keeps clear of edges blended with the background.
    QCOMPARE(colourAt(drawn.bottomRight() - QPoint(2, 2)), QColor(Qt::blue).rgb());
    // A drawing that touches an edge of the view has no margin there to sample: the 4096 square is
    // tested only on its left, the one without a size only above.
    if (drawn.left() > 2)
        QCOMPARE(colourAt(QPoint(drawn.left() - 3, centre.y())), PicturePage::Background);
    if (drawn.top() > 2)
        QCOMPARE(colourAt(QPoint(centre.x(), drawn.top() - 3)), PicturePage::Background);
}

// Each row gives a shell command that makes the file in an empty folder, so the tools it names
// must be installed. A colour of 0 means that the pixels are not checked, either because the
// picture is not flat or because none is expected.
void tst_WebEngineBrowser::pictureTheEngineCannotShowIsShownAsOne_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("name");
    // The caption; a picture's colour is looked for at the view's centre.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QRgb>("colour");

    // Ends in a space so that a row can append the output's name, as in flat + "scan.tif".
    const QString flat = u"convert -size 400x300 xc:'#2080c0' "_s;
    QTest::newRow("tiff") << flat + u"scan.tif"_s << u"scan.tif"_s << u"scan.tif (400×300)"_s
                          << qRgb(0x20, 0x80, 0xc0);
    // The encoder is given a PNG made in the same command; the PNG24 prefix makes that file plain
    // RGB and not one with a palette.
    QTest::newRow("heic") << flat + u"PNG24:flat.png && heif-enc -q 90 flat.png -o phone.heic"_s
                          << u"phone.heic"_s << u"phone.heic (400×300)"_s << qRgb(0x20, 0x80, 0xc0);
    QTest::newRow("jxl") << u"cp /usr/share/libjxl-testdata/jxl/splines.jxl drawn.jxl"_s
                         << u"drawn.jxl"_s << u"drawn.jxl (320×320)"_s << QRgb(0);
    // A real camera's raw file, developed.
    const QString raw = u"" LUMORA_RAW_SAMPLE ""_s;
    // The sample's path is put in single quotes for the shell, so it may hold spaces but no single
    // quote.
    QTest::newRow("raw") << u"cp '%1' camera.raw"_s.arg(raw) << u"camera.raw"_s
                         << u"camera.raw (1216×912)"_s << QRgb(0);
    // Damaged, or beyond the decoder's bounds: our page says so.
    QTest::newRow("damaged tiff") << flat + u"whole.tif && head -c 100 whole.tif > cut.tif"_s
                                  << u"cut.tif"_s << u"cut.tif (not shown)"_s << QRgb(0);
    // Keeps the first 1,000,000 bytes, so the file still begins as a raw file does but ends early.
    QTest::newRow("damaged raw") << u"head -c 1000000 '%1' > cut.raw"_s.arg(raw) << u"cut.raw"_s
                                 << u"cut.raw (not shown)"_s << QRgb(0);
}

void tst_WebEngineBrowser::pictureTheEngineCannotShowIsShownAsOne()
{
    // Our decoder's picture is the picture: the address, the caption and
    // the events follow as for any picture the engine shows.
    QFETCH(QString, make);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QRgb, colour);
    QTemporaryDir dir;
    QProcess maker;
    maker.setWorkingDirectory(dir.path());
    maker.start(u"sh"_s, {u"-c"_s, make});
    // Also false when the shell cannot be started. With the exit code checked next, a missing tool
    // or a failed command is reported here and not as a fault of the browser.
    QVERIFY(maker.waitForFinished(60000));
    QCOMPARE(maker.exitCode(), 0);
    browser_->widget()->setGeometry(0, 0, 320, 240);
    // Starts from a known picture, so the caption and the pixels expected later must come from the
    // new file.
    browser_->Navigate(dir_.filePath(u"pic.png"_s));
    QTRY_COMPARE_WITH_TIMEOUT(browser_->LocationName(), u"pic.png (64×48)"_s, 20000);
    // Events are logged only from here on; were the browser still busy, this picture's finish
    // could be counted as the next one's.
    QTRY_VERIFY(!browser_->Busy());

    QStringList events;
    const QObject scope;
    logEvents(events, scope);
    const QString file = dir.filePath(name);
    browser_->Navigate(file);
    // Navigate has to mark the browser busy before it returns. Otherwise a caller that waits for
    // it to be idle could stop at once, with the old picture still on show.
    QVERIFY(browser_->Busy());
    QTRY_VERIFY_WITH_TIMEOUT(events.size() == 2 && !browser_->Busy(), 20000);
    const QString location = QUrl::fromLocalFile(file).toString();
    QCOMPARE(events, (QStringList{u"commit "_s + location, u"done "_s + title}));
    QCOMPARE(browser_->LocationURL(), location);
    QCOMPARE(browser_->LocationName(), title);
    // Expected for the damaged rows as well, whose captions end in "(not shown)": there the page
    // that says so is what is on show.
    QVERIFY(browser_->Shown());
    // qRgb sets the alpha to 255, so a real colour, even black, is never 0 and cannot be mistaken
    // for the rows that skip this.
    if (colour != 0) {
        // The middle of the 320x240 view. A difference of 3 per channel is allowed because the
        // HEIC row is encoded with loss.
        const QColor centre = browser_->widget()->grab().toImage().pixelColor(160, 120);
        QVERIFY2(std::abs(centre.red() - qRed(colour)) <= 3 &&
                     std::abs(centre.green() - qGreen(colour)) <= 3 &&
                     std::abs(centre.blue() - qBlue(colour)) <= 3,
                 qPrintable(centre.name()));
    }
    // Nothing more arrives for it, and the next picture is shown as ever.
    QTest::qWait(100);
    QCOMPARE(events.size(), 2);
    browser_->Navigate(dir_.filePath(u"pic.png"_s));
    QTRY_COMPARE_WITH_TIMEOUT(browser_->LocationName(), u"pic.png (64×48)"_s, 20000);
    QTRY_VERIFY(!browser_->Busy());
    // Centred, the 64x48 picture covers x from 128 to 191 and y from 96 to 143, so the sampled
    // point lies well within it. It is read once, without retrying: the new picture must already
    // be painted when the browser is idle.
    const QColor after = browser_->widget()->grab().toImage().pixelColor(160, 120);
    QCOMPARE(after, QColor(Qt::darkCyan));
}

// The picture is 400x300. In 600x200 the height limits it, to about 267x200; in 800x500 it keeps
// its own size with 200 at each side and 100 above and below; in 200x150 it is halved and fills
// the view.
void tst_WebEngineBrowser::pictureTheEngineCannotShowFollowsTheViewsSize_data()
{
    QTest::addColumn<QSize>("size");
    // Whether the view is resized while the picture is still being decoded
    // for the view's first size, rather than once it is on show.
    QTest::addColumn<bool>("whileDecoding");

    QTest::newRow("wider and lower") << QSize(600, 200) << false;
    QTest::newRow("larger than the picture") << QSize(800, 500) << false;
    QTest::newRow("smaller") << QSize(200, 150) << false;
    QTest::newRow("while decoding") << QSize(600, 200) << true;
}

void tst_WebEngineBrowser::pictureTheEngineCannotShowFollowsTheViewsSize()
{
    // Resized, the view lays the picture out anew as the engine lays out
    // any picture, and nothing else about it changes.
    QFETCH(QSize, size);
    QFETCH(bool, whileDecoding);
    QTemporaryDir dir;
    QProcess maker;
    maker.setWorkingDirectory(dir.path());
    // Flat but for a white line a pixel wide, sharp only where the picture
    // is drawn at its own size from a decode for that size.
    maker.start(u"convert"_s,
                {u"-size"_s, u"400x300"_s, u"xc:#2080c0"_s, u"+antialias"_s, u"-fill"_s, u"white"_s,
                 u"-draw"_s, u"rectangle 50,0 50,299"_s, u"scan.tif"_s});
    QVERIFY(maker.waitForFinished(60000));
    QCOMPARE(maker.exitCode(), 0);
    // The browser is shared and later cases count on 320x240. The guard also runs when a failed
    // check returns early.
    const auto restore = qScopeGuard([this] {
        host_.resize(320, 240);
        browser_->widget()->setGeometry(0, 0, 320, 240);
    });
    // Room for the largest row. The view is then set back to 320x240, so each row's resize is a
    // real change from the size the picture was asked for.
    host_.resize(800, 500);
    browser_->widget()->setGeometry(0, 0, 320, 240);
    const QString file = dir.filePath(u"scan.tif"_s);
    const QString location = QUrl::fromLocalFile(file).toString();
    const QString title = u"scan.tif (400×300)"_s;

    QStringList events;
    const QObject scope;
    logEvents(events, scope);
    browser_->Navigate(file);
    // No event loop has run since Navigate, so the resize arrives before the load can have been
    // reported.
    if (whileDecoding)
        browser_->widget()->resize(size);
    QTRY_VERIFY_WITH_TIMEOUT(events.size() == 2 && !browser_->Busy(), 20000);
    // Compared again at the end: laying the picture out anew must bring neither a second commit
    // nor a second finish.
    const QStringList loaded{u"commit "_s + location, u"done "_s + title};
    QCOMPARE(events, loaded);

    const auto isPicture = [](const QColor &c) {
        return std::abs(c.red() - 0x20) <= 3 && std::abs(c.green() - 0x80) <= 3 &&
               std::abs(c.blue() - 0xc0) <= 3;
    };
    const auto frame = [this] { return browser_->widget()->grab().toImage(); };
    // Spans the whole view; its center() is the pixel sampled below, (299, 99) for 600x200.
    const QRect centre(QPoint(), size);
    // Read straight after the resize, without a retry: the view may show the old decode scaled for
    // a moment, but not an empty page.
    if (!whileDecoding) {
        browser_->widget()->resize(size);
        // At once, before the picture's decode for the new size has come.
        const QImage first = frame();
        QVERIFY2(isPicture(first.pixelColor(centre.center())),
                 qPrintable(first.pixelColor(centre.center()).name()));
    }
    // Shrunk to fit and never enlarged, centred; the page's background
    // around it.
    const QRect placement = PicturePage::placement(QSize(400, 300), size, 1);
    // Kept as one yes-or-no test so that it can be retried until the decode for the new size is
    // shown, then repeated once things have settled.
    const auto placed = [&] {
        const QImage shown = frame();
        // A point beyond the view counts as outside the picture. This is needed where the picture
        // touches an edge: in 200x150 it fills the view, so both points sampled around it are off
        // the image.
        const auto outside = [&](QPoint p) {
            return !shown.rect().contains(p) ||
                   shown.pixelColor(p) == QColor::fromRgb(PicturePage::Background);
        };
        // The white line is column 50 of the picture, so at its own size it lies 50 pixels from
        // the left of its place.
        const QPoint line = placement.topLeft() + QPoint(50, placement.height() / 2);
        // Only the 800x500 row shows the picture at its own size. There the line must be pure
        // white with the flat colour right beside it, which a smaller decode scaled up would blur.
        // In the other rows the line is blended by shrinking and is not looked at.
        if (placement.size() == QSize(400, 300) &&
            (shown.pixelColor(line) != QColor(Qt::white) ||
             !isPicture(shown.pixelColor(line + QPoint(1, 0)))))
            return false;
        return isPicture(shown.pixelColor(centre.center())) &&
               isPicture(shown.pixelColor(placement.topLeft())) &&
               isPicture(shown.pixelColor(placement.bottomRight())) &&
               outside(placement.topLeft() - QPoint(1, 1)) &&
               outside(placement.bottomRight() + QPoint(1, 1));
    };
    QTRY_VERIFY_WITH_TIMEOUT(placed(), 20000);
    // Gives a late decode, such as one for the earlier size, time to arrive; it must not replace
    // the right picture.
    QTest::qWait(200);
    QVERIFY(placed());
    QCOMPARE(events, loaded);
    QCOMPARE(browser_->LocationURL(), location);
    QCOMPARE(browser_->LocationName(), title);
    QVERIFY(browser_->Shown());
    QVERIFY(!browser_->Busy());
}

// Runs in the page of the view on show, so call it once the load has finished.
QVariant tst_WebEngineBrowser::evaluate(const QString &script)
{
    return runScript(browser_->view()->page(), script);
}

void tst_WebEngineBrowser::urlFromAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");

    // The '#' must be escaped, or the rest of the name would be taken for a fragment and a file
    // named "a" would be asked for. toString() leaves the space readable.
    QTest::newRow("path") << u"/tmp/my pics/a#1.png"_s << u"file:///tmp/my pics/a%231.png"_s;
    QTest::newRow("folder") << u"/tmp/"_s << u"file:///tmp/"_s;
    QTest::newRow("about:blank") << u"about:blank"_s << u"about:blank"_s;
    QTest::newRow("web address") << u"https://example.org/x"_s << u"https://example.org/x"_s;
    QTest::newRow("bare host") << u"example.org"_s << u"http://example.org"_s;
    // Read strictly as a URL, "localhost" would be the scheme here; it has to be taken for a host
    // with a port.
    QTest::newRow("host and port") << u"localhost:8080"_s << u"http://localhost:8080"_s;
    // Text that is no address still becomes a URL that can be reported. The name "invalid" is
    // reserved and does not resolve, so the load ends in an error page.
    QTest::newRow("no address") << u"hello world"_s << u"http://invalid/hello world"_s;
    QTest::newRow("empty") << QString() << QString();
}

void tst_WebEngineBrowser::urlFromAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    QCOMPARE(WebEngineBrowser::urlFromAddress(address).toString(), url);
}

void tst_WebEngineBrowser::pictureReportsItsLocation()
{
    // Both spies are made before Navigate, so no signal can be missed.
    QSignalSpy completed(browser_, &WebBrowser::NavigateComplete2);
    QSignalSpy downloaded(browser_, &WebBrowser::DownloadComplete);
    const QString path = dir_.filePath(u"pic.png"_s);
    browser_->Navigate(path);
    QVERIFY(browser_->Busy());
    QTRY_VERIFY_WITH_TIMEOUT(!downloaded.isEmpty(), 20000);
    QTRY_VERIFY(!browser_->Busy());
    QVERIFY(!completed.isEmpty());
    QCOMPARE(browser_->LocationURL(), QUrl::fromLocalFile(path).toString());
    // The engine names a picture document after its file and its size.
    QCOMPARE(browser_->LocationName(), u"pic.png (64×48)"_s);
}

// Needs a browser of its own, as the shared one has already shown a picture. It follows the empty
// document through three cases: in a fresh view, while a picture is still loading, and after a
// picture has been shown.
void tst_WebEngineBrowser::freshViewHasTheEmptyDocumentAlready()
{
    QWidget host;
    host.resize(320, 240);
    auto *const browser = new WebEngineBrowser(&host);
    host.show();
    QSignalSpy started(browser->view()->page(), &QWebEnginePage::loadStarted);
    QStringList events;
    // Stores what the browser reports at the moment of the signal, so a name or address updated
    // too late shows up in the list.
    const auto record = [&](const QString &event) {
        events << event + u' ' + browser->LocationName() + u' ' + browser->LocationURL();
    };
    const QObject scope;
    connect(browser, &WebBrowser::NavigateComplete2, &scope, [record] { record(u"commit"_s); });
    connect(browser, &WebBrowser::DownloadComplete, &scope, [record] { record(u"finish"_s); });

    browser->Navigate(u"about:blank"_s);
    QVERIFY(browser->Busy());
    // Signals must not be sent from within Navigate: a caller hears of the load only after the
    // call has returned, even when nothing has to be loaded.
    QVERIFY(events.isEmpty());
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events, (QStringList{u"commit about:blank about:blank"_s,
                                  u"finish about:blank about:blank"_s}));
    QVERIFY(!browser->Busy());
    // The view made afresh shows it already: the engine loads nothing.
    QCOMPARE(started.count(), 0);

    // Until a picture asked for next is on show, the empty document is.
    const QString path = dir_.filePath(u"pic.png"_s);
    browser->Navigate(path);
    // Read before the event loop runs again. The name and address must stay those of the page on
    // show, not of the one asked for.
    QCOMPARE(browser->LocationName(), u"about:blank"_s);
    QCOMPARE(browser->LocationURL(), u"about:blank"_s);
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 4, 20000);
    QCOMPARE(events.last(), u"finish pic.png (64×48) "_s + QUrl::fromLocalFile(path).toString());

    // Once the view on show has held a page, the empty document is loaded.
    browser->Navigate(u"about:blank"_s);
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 6, 20000);
    // Asks the page itself as well as the browser, to show that the engine has really left the
    // picture and not merely been reported to have done so.
    QCOMPARE(browser->view()->page()->url(), QUrl(u"about:blank"_s));
    QCOMPARE(events.last(), u"finish about:blank about:blank"_s);
}

namespace {

// Tells whether the engine has been started: the cases below expect 0 views before that.
// findChildren searches at every depth, so it does not matter how the views are nested.
qsizetype viewCount(const WebEngineBrowser &browser)
{
    return browser.widget()->findChildren<QWebEngineView *>().size();
}

} // namespace

void tst_WebEngineBrowser::engineStartsOnceTheStartingPageIsShown()
{
    QWidget host;
    host.resize(320, 240);
    auto *const browser = new WebEngineBrowser(&host);
    browser->widget()->resize(host.size());
    host.show();
    // -1 stands for "not signalled yet", since 0 is the very count expected.
    qsizetype viewsWhenShown = -1;
    QImage shown;
    const QObject scope;
    // Counts and grabs inside the slot because the engine starts soon afterwards; a count taken
    // once the wait returns could already include its views.
    connect(browser, &WebBrowser::DownloadComplete, &scope,
            [browser, views = &viewsWhenShown, image = &shown] {
                *views = viewCount(*browser);
                *image = browser->widget()->grab().toImage();
            });
    browser->Navigate(u"about:blank"_s);
    QTRY_VERIFY(viewsWhenShown >= 0);
    QCOMPARE(viewsWhenShown, 0);
    // Until then, the views' place shows the empty document's white.
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::white));
    // A moment later the engine starts unasked, with the page still named.
    QTRY_COMPARE(viewCount(*browser), 2);
    // Starting the engine in the background must not look like a load: the browser stays idle and
    // keeps its name and address.
    QVERIFY(!browser->Busy());
    QCOMPARE(browser->LocationName(), u"about:blank"_s);
    QCOMPARE(browser->LocationURL(), u"about:blank"_s);
}

void tst_WebEngineBrowser::pictureAskedForFirstIsShownBeforeTheEngineStarts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("previewed");
    QTest::addColumn<QString>("name");

    QTest::newRow("PNG") << u"pic.png"_s << true << u"pic.png (64×48)"_s;
    // Left to the engine, which starts at once then.
    QTest::newRow("animated PNG") << u"anim.png"_s << false << u"anim.png (64×48)"_s;
}

void tst_WebEngineBrowser::pictureAskedForFirstIsShownBeforeTheEngineStarts()
{
    QFETCH(QString, file);
    QFETCH(bool, previewed);
    QFETCH(QString, name);
    QWidget host;
    host.resize(320, 240);
    auto *const browser = new WebEngineBrowser(&host);
    browser->widget()->resize(host.size());
    host.show();
    // The preview has to exist before anything is navigated to, so that its first painting can be
    // observed.
    auto *const preview = browser->widget()->findChild<PicturePreview *>();
    QVERIFY(preview);
    qsizetype viewsWhenPainted = -1;
    const QObject scope;
    // Keeps the count from the first painting only; a later repaint, with the engine running, must
    // not overwrite it.
    connect(preview, &PicturePreview::painted, &scope, [browser, views = &viewsWhenPainted] {
        if (*views < 0)
            *views = viewCount(*browser);
    });
    QSignalSpy downloaded(browser, &WebBrowser::DownloadComplete);
    const QString path = dir_.filePath(file);
    browser->Navigate(path);
    QVERIFY(browser->Busy());
    QTRY_VERIFY_WITH_TIMEOUT(!downloaded.isEmpty(), 20000);
    // 0 means that the preview was painted before any view existed. -1 means that it was never
    // painted, as expected for the animation.
    QCOMPARE(viewsWhenPainted, previewed ? 0 : -1);
    // Then loaded by the engine and reported as any picture is.
    QTRY_VERIFY(!browser->Busy());
    QCOMPARE(browser->LocationName(), name);
    QCOMPARE(browser->LocationURL(), QUrl::fromLocalFile(path).toString());
    // The preview must not report a finish of its own on top of the engine's.
    QCOMPARE(downloaded.count(), 1);
}

// Going to the address already on show must still signal a commit and end the busy state, or a
// caller waiting for either would hang.
void tst_WebEngineBrowser::sameAddressAgainCompletes()
{
    const QString path = dir_.filePath(u"pic.png"_s);
    browser_->Navigate(path);
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), 20000);
    // Made only after the first load is over, so that what it counts belongs to the second.
    QSignalSpy completed(browser_, &WebBrowser::NavigateComplete2);
    browser_->Navigate(path);
    QTRY_VERIFY_WITH_TIMEOUT(!completed.isEmpty(), 20000);
    QTRY_VERIFY(!browser_->Busy());
}

void tst_WebEngineBrowser::textThatIsNoAddressShowsAnErrorPage()
{
    QSignalSpy downloaded(browser_, &WebBrowser::DownloadComplete);
    browser_->Navigate(u"hello world"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!downloaded.isEmpty(), 20000);
    QTRY_VERIFY(!browser_->Busy());
    // The address stays the one that was asked for, even though an error page is on show.
    QCOMPARE(browser_->LocationURL(), u"http://invalid/hello world"_s);
}

// A page opened from disk may load the picture beside it, but nothing from the network, no page
// from another folder, and it may not run its own script.
void tst_WebEngineBrowser::localPageKeepsToItself()
{
    QTcpServer server;
    // No port is given, so the system picks a free one. Any attempt by the page to fetch the
    // remote picture would show up as a connection here.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString remote = u"http://127.0.0.1:%1/"_s.arg(server.serverPort());

    QTemporaryDir elsewhere;
    // QVERIFY returns from the lambda alone: a failure is recorded, but the test function itself
    // carries on.
    const auto write = [](const QString &path, const QByteArray &content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write(elsewhere.filePath(u"far.html"_s), "<p id=t>secret frame</p>");
    const QString farPage = QUrl::fromLocalFile(elsewhere.filePath(u"far.html"_s)).toString();
    // Both values go into one arg() call, which fills them in together; chained calls could take a
    // percent sequence in the second address for a placeholder.
    const QString page = uR"(<!doctype html><title>page</title>
<img id=pic src="pic.png"><img id=remote src="%1x.png">
<iframe id=frame src="%2"></iframe>
<script>document.title = 'scripted';</script>)"_s.arg(remote, farPage);
    write(dir_.filePath(u"index.html"_s), page.toUtf8());

    browser_->Navigate(dir_.filePath(u"index.html"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), 20000);

    QTRY_COMPARE(evaluate(u"document.getElementById('pic').naturalWidth"_s).toInt(), 64);
    // naturalWidth is 0 for an image that did not load.
    QCOMPARE(evaluate(u"document.getElementById('remote').naturalWidth"_s).toInt(), 0);
    // The page's script would have changed the title to "scripted". That evaluate() still works
    // shows that scripts run from outside are not held back by this.
    QCOMPARE(browser_->LocationName(), u"page"_s);
    // A frame that may not be read gives a null document or throws; both become an empty string.
    const QString framed = evaluate(uR"((() => { try {
        const d = document.getElementById('frame').contentDocument;
        return d && d.body ? d.body.innerText : '';
      } catch (e) { return ''; } })())"_s)
                               .toString();
    QVERIFY2(!framed.contains(u"secret"_s), qPrintable(framed));
    // Looks for a connection already waiting, then for one that arrives within the next 200 ms.
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(!server.waitForNewConnection(200));
}

void tst_WebEngineBrowser::undecodableNameOpensItsOwnFile()
{
    // A lossy decoding turns both names into the text of the second.
    const QByteArray folder = QFile::encodeName(dir_.path()) + '/';
    const QList<std::pair<QByteArray, QString>> pages{{"same\xff.html", u"undecodable"_s},
                                                      {"same\xef\xbf\xbd.html", u"real"_s}};
    for (const auto &[name, title] : pages) {
        const QByteArray page = "<!doctype html><title>" + title.toUtf8() + "</title>";
        // Opened by its raw bytes: 0xff is not valid UTF-8, and a name that passed through
        // ordinary text could end up as the other file's.
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, page.constData(), page.size()), page.size());
        ::close(fd);
    }
    for (const auto &[name, title] : pages) {
        // The decoded name must lead back to the exact bytes. If 0xff became U+FFFD, whose UTF-8
        // form is ef bf bd, both rounds would open the second file and the first title would be
        // wrong.
        browser_->Navigate(NameCodec::decode(folder + name));
        QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), 20000);
        QCOMPARE(browser_->LocationName(), title);
    }
    // Removed by their raw bytes too, which leaves the shared folder as it was for later cases.
    for (const auto &[name, title] : pages)
        ::unlink((folder + name).constData());
}

void tst_WebEngineBrowser::whatIsNoFileNeverStopsTheView_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << u"fifo"_s;
    QTest::newRow("socket") << u"socket"_s;
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("text in a picture's name") << u"text"_s;
    QTest::newRow("a picture cut short") << u"cut"_s;
}

void tst_WebEngineBrowser::whatIsNoFileNeverStopsTheView()
{
    // Where a picture was, something else now has its name: the view shows
    // what it makes of it, and the next picture still comes.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"was.png"_s);
    const QByteArray encoded = QFile::encodeName(path);
    // Stays empty for the kinds written as ordinary files. Declared before the guard below, so the
    // guard runs first and the object is still alive then.
    std::optional<FolderFixture::NoFile> replaced;
    if (kind == u"text"_s || kind == u"cut"_s) {
        QFile made(path);
        QVERIFY(made.open(QIODevice::WriteOnly));
        if (kind == u"text"_s) {
            made.write("this is no picture");
        } else {
            // The signature and the header of a PNG, and none of its pixels.
            QFile whole(dir_.filePath(u"pic.png"_s));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            // The signature takes 8 bytes and the header chunk 25, together 33; the other 7 are
            // only the start of the next chunk.
            made.write(whole.read(40));
        }
    } else {
        QVERIFY(replaced.emplace(encoded, kind).made());
    }
    const auto release = qScopeGuard([&] {
        // An engine that opened the FIFO waits for a writer: one that comes
        // and goes at once lets it go, so a failure ends here and not at exit.
        if (kind == u"fifo"_s) {
            // Without O_NONBLOCK this would itself wait for a reader. With it, opening fails at
            // once when nobody reads, and then there is nothing to let go.
            const int writer = ::open(encoded.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    });
    QSignalSpy downloaded(browser_, &WebBrowser::DownloadComplete);
    browser_->Navigate(path);
    // Only the finish is required here: what the view makes of each kind is left open, but it may
    // not hang.
    QTRY_VERIFY_WITH_TIMEOUT(!downloaded.isEmpty(), 20000);
    browser_->Navigate(dir_.filePath(u"pic.png"_s));
    QTRY_COMPARE_WITH_TIMEOUT(browser_->LocationName(), u"pic.png (64×48)"_s, 20000);
}

// An empty kind makes no file, "fifo" makes a named pipe, and anything else is the file's content.
// The reason is a piece of text that the page must contain.
void tst_WebEngineBrowser::unshownAddressIsNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("archive") << u"b.zip"_s << QByteArray("PK\x03\x04") << u"kind"_s;
    QTest::newRow("document") << u"d.pdf"_s << QByteArray("%PDF-1.4\n") << u"kind"_s;
    QTest::newRow("missing") << u"gone.jpg"_s << QByteArray() << u"does not exist"_s;
    QTest::newRow("fifo") << u"pipe.jpg"_s << QByteArray("fifo") << u"named pipe"_s;
    QTest::newRow("document that runs an XSLT stylesheet")
        << u"doc.xml"_s
        << QByteArray("<?xml-stylesheet type=\"text/xsl\" href=\"#s\"?><doc>secret</doc>")
        << u"XSLT"_s;
    // Taken as markup, this name would add an image whose failed load changes the title; both are
    // checked. It holds no slash, so it is a valid file name.
    QTest::newRow("markup in the name") << u"<img src=x onerror=document.title=1><i>x.zip"_s
                                        << QByteArray("PK\x03\x04") << u"kind"_s;
}

void tst_WebEngineBrowser::unshownAddressIsNamed()
{
    // Whatever the engine cannot display is shown as a page that names it,
    // reported as the address asked for, so the caption never stays on the
    // picture before.
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    std::optional<FolderFixture::NoFile> special;
    if (kind == "fifo") {
        QVERIFY(special.emplace(QFile::encodeName(file), u"fifo"_s).made());
    } else if (!kind.isEmpty()) {
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write(kind);
        // Flushes the content before the browser reads the file.
        made.close();
    }
    // With a picture on show first, a caption left over from it would be noticed.
    browser_->Navigate(dir_.filePath(u"pic.png"_s));
    QTRY_COMPARE_WITH_TIMEOUT(browser_->LocationName(), u"pic.png (64×48)"_s, 20000);
    QTRY_VERIFY(!browser_->Busy());

    QStringList events;
    const QObject scope;
    logEvents(events, scope);
    browser_->Navigate(file);
    QTRY_VERIFY_WITH_TIMEOUT(events.size() == 2 && !browser_->Busy(), 20000);
    const QString location = WebEngineBrowser::urlFromAddress(file).toString();
    const QString title = name + u" (not shown)"_s;
    QCOMPARE(events, (QStringList{u"commit "_s + location, u"done "_s + title}));
    QCOMPARE(browser_->LocationURL(), location);
    QCOMPARE(browser_->LocationName(), title);
    // The name is text on the page, never markup of it.
    const QString text = evaluate(u"document.body.innerText"_s).toString();
    QVERIFY2(text.contains(name) && text.contains(reason), qPrintable(text));
    // An image or a script in the page could only have come from the name, or from a page that was
    // not meant to have any.
    QCOMPARE(evaluate(u"document.images.length + document.scripts.length"_s).toInt(), 0);
    QCOMPARE(evaluate(u"document.title"_s).toString(), title);
    // Nothing more arrives for it.
    QTest::qWait(100);
    QCOMPARE(events.size(), 2);
}

void tst_WebEngineBrowser::debugAddressIsNamedAndNotOpened_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("browser crash") << u"chrome://inducebrowsercrashforrealz"_s;
    QTest::newRow("browser hang") << u"chrome://uithreadhang"_s;
    QTest::newRow("GPU crash") << u"chrome://gpucrash"_s;
}

void tst_WebEngineBrowser::debugAddressIsNamedAndNotOpened()
{
    // Opened, each of these ends or hangs this very process.
    QFETCH(QString, address);
    QSignalSpy downloaded(browser_, &WebBrowser::DownloadComplete);
    browser_->Navigate(address);
    QTRY_VERIFY_WITH_TIMEOUT(!downloaded.isEmpty() && !browser_->Busy(), 20000);
    // The engine writes the address with its root slash.
    QCOMPARE(browser_->LocationURL(), address + u'/');
    QCOMPARE(browser_->LocationName(), address + u" (not shown)"_s);
    // Shows that the process is still alive and the browser still usable after the refused
    // address.
    browser_->Navigate(dir_.filePath(u"pic.png"_s));
    QTRY_COMPARE_WITH_TIMEOUT(browser_->LocationName(), u"pic.png (64×48)"_s, 20000);
}

LUMORA_ENGINE_TEST_MAIN(tst_WebEngineBrowser)
#include "tst_webenginebrowser.moc"
