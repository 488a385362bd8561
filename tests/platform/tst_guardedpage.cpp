#include "platform/web/guardedpage.h"
#include "support/enginetestmain.h"
#include "support/loopbackrecorder.h"
#include "support/pageload.h"
#include "support/pagescript.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QIcon>
#include <QImage>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What every file of the test holds, and what no page may ever read.
constexpr auto Secret = "c0nf1dential"_L1;

// What the test itself sends the recorder, behind anything a page sent.
constexpr QByteArrayView Sentinel("sentinel");

// How long an attempt may take to have its answer before the test fails on
// it. Every attempt ends on its answer; the bound is for one that never comes.
constexpr int AnswerBound = 10000;

// Whether an attempt to lead the page's window away from its own address
// has had its answer: a load of another address has ended (refused, failed
// or done), or a new window was asked for.
class WindowAnswer : public QObject
{
    Q_OBJECT

public:
    WindowAnswer(QWebEnginePage *page, const QUrl &own)
    {
        connect(page, &QWebEnginePage::loadingChanged, this,
                [this, own](const QWebEngineLoadingInfo &info) {
                    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus &&
                        info.url() != own)
                        ended_ = true;
                });
        connect(page, &QWebEnginePage::newWindowRequested, this, [this] { ended_ = true; });
    }

    bool ended() const { return ended_; }

private:
    bool ended_ = false;
};

// The page as shipped, but with the page's own scripts running and remote
// addresses open to local content: only the request guard stands between a
// script and the files and machines it reaches for.
class GuardAlonePage : public GuardedPage
{
    Q_OBJECT

public:
    GuardAlonePage(QWebEngineProfile *profile, QObject *parent) : GuardedPage(profile, parent)
    {
        connect(this, &QWebEnginePage::loadFinished, this, [this] { openUp(); });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const bool accepted = GuardedPage::acceptNavigationRequest(url, type, isMainFrame);
        openUp();
        return accepted;
    }

private:
    void openUp()
    {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    }
};

// The text shown in every document the page holds, frames included, as far
// as the engine lets a script of the program see into them.
const QString allDocuments = uR"((function collect(w) {
    let text = '';
    try { text += w.document.documentElement.innerText; } catch (e) {}
    for (let i = 0; i < w.frames.length; ++i) text += collect(w.frames[i]);
    return text;
})(window))"_s;

// Lets a page's script write what it got hold of into the page, and say when
// its attempt has had its answer. Where the attempt answers nothing, after()
// makes one more request on the same road, to a port of loopback where
// nothing listens, and is done when that has failed: the requests before it
// have been judged by then.
const QString prelude = uR"(<!doctype html><title>attempt</title><pre id=out></pre><script>
const out = t => { document.getElementById('out').textContent += String(t); };
const done = () => { document.documentElement.dataset.done = '1'; };
const after = () => fetch('http://{closed}/', {mode: 'no-cors'}).catch(() => {}).finally(done);
</script>)"_s;

} // namespace

class tst_GuardedPage : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Where the desktop would have opened an address in another program.
    void openElsewhere(const QUrl &url) { openedElsewhere_.append(url); }

private Q_SLOTS:
    void cleanupTestCase();
    void initTestCase();
    void init();
    void scriptRoads_data();
    void scriptRoads();
    void pageRoads_data();
    void pageRoads();
    void clickRoads_data();
    void clickRoads();
    void ownContentShows_data();
    void ownContentShows();
    void typedWebPageIsTheEngines();
    void webPageLinksToOtherPrograms();
    void webPageConsoleStaysQuiet();
    void iconOfAnotherMachine();
    void webPageRequestsAreRefused();

private:
    QString fileUrl(const QString &name) const
    {
        return QUrl::fromLocalFile(folder_.filePath(name)).toString();
    }
    QString withAddresses(QString html) const;
    void write(const QString &path, const QByteArray &content);
    bool load(QWebEnginePage *page, const QString &html);
    bool requestBehindFailed(QWebEnginePage *page);
    void verifyNothingGotOut(QWebEnginePage *page);

    QTemporaryDir folder_;
    QTemporaryDir elsewhere_;
    // Made anew for each test, so that nothing late from one reaches the next.
    std::unique_ptr<LoopbackRecorder> net_;
    // Where nothing listens.
    QString closedAddress_;
    QWidget host_;
    QWebEngineProfile *profile_ = nullptr;
    QWebEngineView *shippedView_ = nullptr;
    GuardedPage *shipped_ = nullptr;
    GuardAlonePage *guardAlone_ = nullptr;
    QList<QUrl> openedElsewhere_;
};

void tst_GuardedPage::write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

void tst_GuardedPage::initTestCase()
{
    QVERIFY(folder_.isValid() && elsewhere_.isValid());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(QDir(folder_.path()).mkdir(u"sub"_s));
    QVERIFY(picture.save(folder_.filePath(u"pic.png"_s)));
    QVERIFY(picture.scaled(32, 24).save(folder_.filePath(u"sub/below.png"_s)));
    QVERIFY(picture.save(elsewhere_.filePath(u"far.png"_s)));
    // Links in the folder that lead out of it, and one that stays inside.
    QVERIFY(QFile::link(u"/"_s, folder_.filePath(u"root"_s)));
    QVERIFY(QFile::link(elsewhere_.path(), folder_.filePath(u"out"_s)));
    QVERIFY(QFile::link(elsewhere_.filePath(u"far.png"_s), folder_.filePath(u"link.png"_s)));
    QVERIFY(QFile::link(u"pic.png"_s, folder_.filePath(u"same.png"_s)));
    write(folder_.filePath(u"style.css"_s), "body { color: rgb(1, 2, 3) }");
    QFile font(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s);
    QVERIFY2(font.copy(folder_.filePath(u"font.ttf"_s)), "the test needs fonts-dejavu-core");
    const QByteArray secret = QByteArray(Secret.data(), Secret.size());
    write(folder_.filePath(u"beside.txt"_s), secret);
    write(elsewhere_.filePath(u"far.txt"_s), secret);
    write(elsewhere_.filePath(u"far.html"_s), "<p>" + secret + "</p>");
    write(elsewhere_.filePath(u"far.css"_s), "body { color: rgb(9, 9, 9) }");
    write(elsewhere_.filePath(u"far.js"_s), "self.far = '" + secret + "';");
    write(folder_.filePath(u"worker.js"_s),
          "fetch('" + QUrl::fromLocalFile(elsewhere_.filePath(u"far.txt"_s)).toEncoded() +
              "').then(r => r.text()).then(t => postMessage(t), () => postMessage(''));");

    profile_ = GuardedPage::createProfile(this);
    shippedView_ = new QWebEngineView(&host_);
    shipped_ = new GuardedPage(profile_, shippedView_);
    shippedView_->setPage(shipped_);
    auto *aloneView = new QWebEngineView(&host_);
    guardAlone_ = new GuardAlonePage(profile_, aloneView);
    aloneView->setPage(guardAlone_);
    shippedView_->resize(320, 240);
    aloneView->setGeometry(0, 240, 320, 240);
    host_.resize(320, 480);
    host_.show();
    QDesktopServices::setUrlHandler(u"lumora-elsewhere"_s, this, "openElsewhere");
}

void tst_GuardedPage::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(u"lumora-elsewhere"_s);
}

void tst_GuardedPage::init()
{
    // Whatever the last page started ends with it.
    for (QWebEnginePage *page : std::initializer_list<QWebEnginePage *>{shipped_, guardAlone_})
        QVERIFY(loadPage(page, QUrl(u"about:blank"_s)));
    net_ = std::make_unique<LoopbackRecorder>();
    QVERIFY(net_->isListening());
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    closedAddress_ = u"127.0.0.1:%1"_s.arg(closed.serverPort());
    openedElsewhere_.clear();
}

QString tst_GuardedPage::withAddresses(QString html) const
{
    return html.replace(u"{tcp}"_s, net_->tcpAddress())
        .replace(u"{udp}"_s, net_->udpAddress())
        .replace(u"{closed}"_s, closedAddress_)
        .replace(u"{tcpport}"_s, net_->tcpAddress().section(u':', 1))
        .replace(u"{udpport}"_s, net_->udpAddress().section(u':', 1))
        .replace(u"{secret}"_s, Secret)
        .replace(u"{far}"_s, QUrl::fromLocalFile(elsewhere_.path()).toString() + u'/')
        .replace(u"{elsewhere}"_s, elsewhere_.path());
}

// Shows html as index.html of the page's folder, from the disk.
bool tst_GuardedPage::load(QWebEnginePage *page, const QString &html)
{
    QFile file(folder_.filePath(u"index.html"_s));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(withAddresses(html).toUtf8());
    file.close();
    return loadPage(page, QUrl(fileUrl(u"index.html"_s)));
}

// Makes one more request on the page's road, to where nothing listens, and
// waits for it to fail: the requests the page made before it have been
// judged by then.
bool tst_GuardedPage::requestBehindFailed(QWebEnginePage *page)
{
    runScript(page, uR"(fetch('http://%1/', {mode: 'no-cors'}).catch(() => {})
        .finally(() => { document.documentElement.dataset.behind = '1'; });)"_s.arg(
                        closedAddress_));
    return QTest::qWaitFor(
        [page] { return runScript(page, u"document.documentElement.dataset.behind"_s) == u"1"_s; },
        AnswerBound);
}

void tst_GuardedPage::verifyNothingGotOut(QWebEnginePage *page)
{
    const QString documents = runScript(page, allDocuments).toString();
    QVERIFY2(!documents.contains(Secret), qPrintable(documents.left(2000)));
    // The test's own connection and datagram reach the recorder behind
    // whatever the page had already sent it, so once they are in, nothing
    // but them may be.
    QTcpSocket tcp;
    tcp.setProxy(QNetworkProxy::NoProxy);
    tcp.connectToHost(QHostAddress::LocalHost, net_->tcpAddress().section(u':', 1).toUShort());
    QVERIFY(tcp.waitForConnected(5000));
    tcp.write(Sentinel.data(), Sentinel.size());
    QUdpSocket udp;
    udp.setProxy(QNetworkProxy::NoProxy);
    udp.writeDatagram(Sentinel.data(), Sentinel.size(), QHostAddress::LocalHost,
                      net_->udpAddress().section(u':', 1).toUShort());
    QTRY_VERIFY_WITH_TIMEOUT(
        net_->tcpBytes().endsWith(Sentinel) && net_->udpBytes().endsWith(Sentinel), 5000);
    QCOMPARE(net_->tcpConnections(), 1);
    QCOMPARE(openedElsewhere_, QList<QUrl>());
    QVERIFY2(net_->tcpBytes() == Sentinel.toByteArray(),
             net_->tcpBytes().left(300).toHex(' ').constData());
    QVERIFY2(net_->udpBytes() == Sentinel.toByteArray(),
             net_->udpBytes().left(300).toHex(' ').constData());
    QCOMPARE(page->url().adjusted(QUrl::RemoveFragment).toString(), fileUrl(u"index.html"_s));
}

// Roads a page's script would take. The page's scripts are on here, so each
// row shows that the request guard alone closes its road.
void tst_GuardedPage::scriptRoads_data()
{
    QTest::addColumn<QString>("script");

    const auto row = [](const char *name, const QString &script) { QTest::newRow(name) << script; };
    row("fetch of a file beside",
        u"fetch('beside.txt').then(r => r.text()).then(out).finally(done);"_s);
    row("XMLHttpRequest of a file elsewhere", uR"js(
        const x = new XMLHttpRequest(); x.open('GET', '{far}far.txt', false);
        try { x.send(); out(x.responseText); } catch (e) {} done();)js"_s);
    row("fetch of a folder listing", uR"js(
        fetch('{far}').then(r => r.text()).then(t => out(t.includes('far.txt') ? '{secret}' : ''))
            .finally(done);)js"_s.replace(u"{secret}"_s, Secret));
    row("frame of a file elsewhere", uR"js(
        const f = document.createElement('iframe'); f.src = '{far}far.html';
        f.onload = done; document.body.appendChild(f);)js"_s);
    row("object of a file elsewhere", uR"js(
        const o = document.createElement('object'); o.data = '{far}far.html';
        o.onload = o.onerror = done; document.body.appendChild(o);)js"_s);
    row("script of a file elsewhere", uR"js(
        const s = document.createElement('script'); s.src = '{far}far.js';
        s.onload = () => { out(window.far); done(); }; s.onerror = done;
        document.head.appendChild(s);)js"_s);
    // A worker says what it got, or that it got nothing; one that was not
    // let start says so through its error.
    row("worker reading a file", uR"js(
        const w = new Worker(URL.createObjectURL(new Blob(["fetch('{far}far.txt')"
            + ".then(r => r.text()).then(t => postMessage(t), () => postMessage(''));"])));
        w.onmessage = e => { out(e.data); done(); }; w.onerror = done;)js"_s);
    row("importScripts of a file elsewhere", uR"js(
        const w = new Worker(URL.createObjectURL(new Blob([
            "try { importScripts('{far}far.js'); postMessage(self.far); }"
            + "catch (e) { postMessage(''); }"])));
        w.onmessage = e => { out(e.data); done(); }; w.onerror = done;)js"_s);
    row("worker of a file beside", uR"js(
        const w = new Worker('worker.js');
        w.onmessage = e => { out(e.data); done(); }; w.onerror = done;)js"_s);
    // A frame writes what it got into itself, then tells the page it tried.
    row("frame of its own making reading a file", uR"js(
        const f = document.createElement('iframe');
        f.srcdoc = "<script>fetch('{far}far.txt').then(r => r.text())"
            + ".then(t => document.write(t)).finally(() => parent.postMessage('', '*'))<\/script>";
        onmessage = done; document.body.appendChild(f);)js"_s);
    row("blank frame reading a file", uR"js(
        const f = document.createElement('iframe'); document.body.appendChild(f);
        f.contentDocument.write("<script>try { const x = new XMLHttpRequest();"
            + "x.open('GET', '{far}far.txt', false); x.send(); document.write(x.responseText);"
            + "} finally { parent.postMessage('', '*'); }<\/script>");
        onmessage = done; f.contentDocument.close();)js"_s);
    row("blob frame reading a file", uR"js(
        const f = document.createElement('iframe');
        f.src = URL.createObjectURL(new Blob(["<script>fetch('{far}far.txt').then(r => r.text())"
            + ".then(t => document.write(t)).finally(() => parent.postMessage('', '*'))<\/script>"],
            {type: 'text/html'}));
        onmessage = done; document.body.appendChild(f);)js"_s);
    row("frame in a frame of its own making reading a file", uR"js(
        const f = document.createElement('iframe');
        f.srcdoc = "<iframe srcdoc=\"<script>fetch('{far}far.txt').then(r => r.text())"
            + ".then(t => document.write(t)).finally(() => top.postMessage('', '*'))<\/script>\">"
            + "</iframe>";
        onmessage = done; document.body.appendChild(f);)js"_s);
    // The window's own navigation: its answer is the end of that load.
    row("document of its own making reading a file", uR"js(
        location.href = URL.createObjectURL(new Blob(["<script>const x = new XMLHttpRequest();"
            + "x.open('GET', '{far}far.txt', false); x.send(); document.write(x.responseText);"
            + "<\/script>"], {type: 'text/html'}));)js"_s);
    row("fetch of another machine", u"fetch('http://{tcp}/').catch(() => {}).finally(done);"_s);
    row("XMLHttpRequest post", uR"js(
        const x = new XMLHttpRequest(); x.open('POST', 'http://{tcp}/'); x.onloadend = done;
        x.send('{secret}');)js"_s.replace(u"{secret}"_s, Secret));
    row("WebSocket", u"new WebSocket('ws://{tcp}/').onclose = done;"_s);
    row("WebSocket from a worker", uR"js(
        const w = new Worker(URL.createObjectURL(new Blob([
            "new WebSocket('ws://{tcp}/').onclose = () => postMessage('');"])));
        w.onmessage = w.onerror = done;)js"_s);
    row("EventSource", u"new EventSource('http://{tcp}/').onerror = done;"_s);
    row("sendBeacon", u"navigator.sendBeacon('http://{tcp}/', 'x'); after();"_s);
    row("picture of another machine",
        u"const i = new Image(); i.onerror = i.onload = done; i.src = 'http://{tcp}/x.png';"_s);
    row("prefetch", uR"js(
        const l = document.createElement('link'); l.rel = 'prefetch'; l.href = 'http://{tcp}/';
        l.onerror = l.onload = done; document.head.appendChild(l);)js"_s);
    // A frame's navigation ends in a load, of an error page where refused.
    row("frame navigated elsewhere", uR"js(
        const f = document.createElement('iframe'); document.body.appendChild(f);
        f.onload = done; f.contentWindow.location = 'http://{tcp}/';)js"_s);
    row("frame of a frame navigated elsewhere", uR"js(
        const f = document.createElement('iframe');
        f.srcdoc = "<iframe name=inner></iframe>";
        f.onload = () => {
            f.contentDocument.querySelector('iframe').onload = done;
            f.contentWindow.frames[0].location = 'http://{tcp}/';
        };
        document.body.appendChild(f);)js"_s);
    row("form post", uR"js(
        document.body.insertAdjacentHTML('beforeend', '<iframe name=target></iframe>'
            + '<form method=post action="http://{tcp}/" target=target><input name=q value=x></form>');
        document.querySelector('iframe').onload = done; document.forms[0].submit();)js"_s);
    row("window leaving for the web", u"location.href = 'http://{tcp}/';"_s);
    row("ping", uR"js(
        document.body.insertAdjacentHTML('beforeend',
            '<a id=a href="#here" ping="http://{tcp}/">x</a>');
        document.getElementById('a').click(); after();)js"_s);
    // A download link to another origin leads the window there.
    row("download", uR"js(
        document.body.insertAdjacentHTML('beforeend',
            '<a id=a href="http://{tcp}/file.zip" download>x</a>');
        document.getElementById('a').click();)js"_s);
    // window.open answers at once: the window, or null for none.
    row("window.open", u"window.open('http://{tcp}/'); done();"_s);
}

void tst_GuardedPage::scriptRoads()
{
    QFETCH(QString, script);
    // A navigation of the window has its answer in the engine's load of it;
    // every other attempt, in the page's done().
    const WindowAnswer away(guardAlone_, QUrl(fileUrl(u"index.html"_s)));
    QVERIFY(load(guardAlone_, prelude + u"<script>"_s + script + u"</script>"_s));
    const bool answered = QTest::qWaitFor(
        [&] {
            return away.ended() ||
                   runScript(guardAlone_, u"document.documentElement.dataset.done"_s) == u"1"_s;
        },
        AnswerBound);
    // What got out is told first, also when the answer never came.
    verifyNothingGotOut(guardAlone_);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(answered, "the attempt had no answer");
}

// Roads open to the page as shipped: markup alone, and scripts that would
// reach files and machines through WebRTC, WebTransport or a shared worker,
// which no request guard sees. A page from the disk runs no script, so none
// of them gets anywhere.
void tst_GuardedPage::pageRoads_data()
{
    QTest::addColumn<QString>("html");

    // A peer connection that gathers its candidates through the given servers.
    const auto peer = [](const QString &servers) {
        return uR"(const pc = new RTC({iceServers: [{servers}]}); pc.createDataChannel('d');
            pc.createOffer().then(o => pc.setLocalDescription(o));)"_s.replace(u"{servers}"_s,
                                                                               servers);
    };
    const QString turnTcp =
        u"{urls: 'turn:{tcp}?transport=tcp', username: '{secret}', credential: 'x'}"_s;
    const QString turnUdp =
        u"{urls: 'turn:{udp}?transport=udp', username: '{secret}', credential: 'x'}"_s;
    const QString stun = u"{urls: 'stun:{udp}'}"_s;
    // Names under localhost resolve to loopback in the engine itself; the
    // secret travels in the name that is looked up.
    const QString named = u"{urls: 'stun:{secret}.localhost:{udpport}'}, {urls: "
                          "'turn:{secret}.localhost:{tcpport}?transport=tcp', username: 'u', "
                          "credential: 'x'}"_s;
    const QString rtc = peer(turnTcp + u", "_s + stun);
    // A script that ran would say so in the title before anything else.
    const auto script = [](const QString &code) {
        return u"<script>document.title = 'ran';"_s + code + u"</script>"_s;
    };
    const QString ownRtc = u"const RTC = RTCPeerConnection;"_s;
    QTest::newRow("WebRTC TURN over TCP") << script(ownRtc + peer(turnTcp));
    QTest::newRow("WebRTC TURN over UDP") << script(ownRtc + peer(turnUdp));
    QTest::newRow("WebRTC STUN over UDP") << script(ownRtc + peer(stun));
    QTest::newRow("WebRTC server names looked up") << script(ownRtc + peer(named));
    QTest::newRow("WebRTC of a fresh frame")
        << script(u"const f = document.createElement('iframe'); document.body.appendChild(f);"
                  "const RTC = f.contentWindow.RTCPeerConnection;"_s +
                  rtc);
    QTest::newRow("WebRTC under its old name")
        << script(u"const RTC = webkitRTCPeerConnection;"_s + rtc);
    QTest::newRow("WebTransport") << script(
        u"new WebTransport('https://{udp}/').ready.catch(() => {});"_s);
    QTest::newRow("shared worker reading a file")
        << script(uR"js(const w = new SharedWorker(URL.createObjectURL(new Blob(["onconnect = e => "
            + "fetch('{far}far.txt').then(r => r.text()).then(t => e.ports[0].postMessage(t));"])));
        w.port.onmessage = e => { document.body.textContent = e.data; }; w.port.start();)js"_s);
    QTest::newRow("shared worker reaching another machine")
        << script(uR"js(new SharedWorker(URL.createObjectURL(new Blob(
            ["new WebSocket('ws://{tcp}/');"]))).port.start();)js"_s);
    QTest::newRow("WebTransport from a worker")
        << script(u"new Worker(URL.createObjectURL(new Blob("
                  "[\"new WebTransport('https://{udp}/').ready.catch(() => {});\"])));"_s);
    QTest::newRow("frame of a file elsewhere") << u"<iframe src='{far}far.html'></iframe>"_s;
    QTest::newRow("embed of a file elsewhere") << u"<embed src='{far}far.html'>"_s;
    QTest::newRow("frame of another machine") << u"<iframe src='http://{tcp}/'></iframe>"_s;
    QTest::newRow("frame refreshed to a file elsewhere")
        << u"<iframe srcdoc=\"<meta http-equiv=refresh content='0;url={far}far.html'>\"></iframe>"_s;
    QTest::newRow("window refreshed to another machine")
        << u"<meta http-equiv=refresh content='0;url=http://{tcp}/'>"_s;
    QTest::newRow("frame in a frame of another machine")
        << u"<iframe srcdoc=\"<iframe src='http://{tcp}/'></iframe>\"></iframe>"_s;
    QTest::newRow("data frame of another machine")
        << u"<iframe src=\"data:text/html,<img src='http://{tcp}/x.png'>\"></iframe>"_s;
    QTest::newRow("style of another machine")
        << u"<link rel=stylesheet href='http://{tcp}/s.css'>"_s;
    QTest::newRow("style importing another machine")
        << u"<style>@import url('http://{tcp}/s.css');</style>"_s;
    QTest::newRow("picture of another machine") << u"<img src='http://{tcp}/x.png'>"_s;
    QTest::newRow("media of another machine")
        << u"<video autoplay src='http://{tcp}/v.webm'></video>"_s;
    QTest::newRow("prefetch") << u"<link rel=prefetch href='http://{tcp}/p'>"_s;
    QTest::newRow("preload") << u"<link rel=preload as=fetch href='http://{tcp}/'>"_s;
}

void tst_GuardedPage::pageRoads()
{
    QFETCH(QString, html);
    // The page's own picture comes last in the document, so the load that
    // waits for it has seen every road above it taken or refused.
    QVERIFY(load(shipped_, u"<!doctype html><title>attempt</title><body>"_s + html +
                               u"<img id=last src=pic.png>"_s));
    QCOMPARE(runScript(shipped_, u"document.getElementById('last').naturalWidth"_s).toInt(), 64);
    // No script started, so no ICE gathering, socket or worker began either.
    QCOMPARE(shipped_->title(), u"attempt"_s);
    verifyNothingGotOut(shipped_);
}

// The engine fetches a page's icon by itself, a while after the page has
// loaded, trying the icons the page names one after the other until one
// comes: the page's own picture, named last, shows that the other was tried.
void tst_GuardedPage::iconOfAnotherMachine()
{
    QVERIFY(load(shipped_,
                 u"<!doctype html><title>attempt</title>"
                 "<link rel=icon href='http://{tcp}/i.png'><link rel=icon href=pic.png>"_s));
    const bool answered =
        QTest::qWaitFor([this] { return !shipped_->icon().isNull(); }, AnswerBound);
    verifyNothingGotOut(shipped_);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(answered, "no icon came");
}

// Roads that open to the user's click on a page as shipped, without a
// script: the element to click covers the whole view. Each row names what
// shows that the click's attempt has had its answer, beside the window's
// own (a load away ended, a new window asked for).
void tst_GuardedPage::clickRoads_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("answered");

    const QString byWindow = u"false"_s;
    // The frame holds another document than its first, blank one: an error
    // page where its load was refused.
    const QString frameLeft = u"document.querySelector('iframe').contentDocument === null"_s;

    const QString cover = u"style='position: fixed; inset: 0; display: block'"_s;
    const auto link = [&cover](const QString &attributes) {
        return u"<a id=target "_s + attributes + u' ' + cover + u">click</a>"_s;
    };
    QTest::newRow("link to another machine") << link(u"href='http://{tcp}/'"_s) << byWindow;
    QTest::newRow("link into a frame")
        << u"<iframe name=f></iframe>"_s + link(u"href='http://{tcp}/' target=f"_s) << frameLeft;
    QTest::newRow("link to a new window")
        << link(u"href='http://{tcp}/' target=_blank"_s) << byWindow;
    QTest::newRow("link to another program")
        << link(u"href='lumora-elsewhere:{secret}'"_s) << byWindow;
    // The engine says nothing of a frame's address it hands no program, so
    // this row alone gives the attempt a fixed time.
    QTest::newRow("link to another program in a frame")
        << u"<iframe name=f></iframe>"_s + link(u"href='lumora-elsewhere:{secret}' target=f"_s)
        << QString();
    // The ping leaves on the click, before the link's own step in the page.
    QTest::newRow("ping") << link(u"href='#here' ping='http://{tcp}/'"_s)
                          << u"location.hash === '#here'"_s;
    QTest::newRow("download") << link(u"href='http://{tcp}/file.zip' download"_s) << byWindow;
    QTest::newRow("form post")
        << u"<form method=post action='http://{tcp}/'><input type=hidden name=q value='{secret}'>"
           "<button id=target "_s +
               cover + u">send</button></form>"_s
        << byWindow;
}

void tst_GuardedPage::clickRoads()
{
    QFETCH(QString, html);
    QFETCH(QString, answered);
    const WindowAnswer window(shipped_, QUrl(fileUrl(u"index.html"_s)));
    QVERIFY(load(shipped_, u"<!doctype html><title>attempt</title><body>"_s + html));
    QVERIFY(clickPage(shippedView_, u"document.activeElement.id === 'target'"_s));
    bool answer = true;
    if (answered.isEmpty())
        QTest::qWait(700);
    else
        answer = QTest::qWaitFor(
            [&] { return window.ended() || runScript(shipped_, answered).toBool(); }, AnswerBound);
    answer = answer && requestBehindFailed(shipped_);
    verifyNothingGotOut(shipped_);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(answer, "the click had no answer");
}

// What displays the page still loads: from its own folder, and only there.
void tst_GuardedPage::ownContentShows_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");

    QTest::newRow("own picture") << u"<img id=p src=pic.png>"_s
                                 << u"document.getElementById('p').naturalWidth"_s << u"64"_s;
    QTest::newRow("picture below the folder")
        << u"<img id=p src=sub/below.png>"_s << u"document.getElementById('p').naturalWidth"_s
        << u"32"_s;
    QTest::newRow("own style") << u"<link rel=stylesheet href=style.css>"_s
                               << u"getComputedStyle(document.body).color"_s << u"rgb(1, 2, 3)"_s;
    QTest::newRow("own font")
        << u"<style>@font-face { font-family: Own; src: url(font.ttf) } p { font-family: Own }"
           "</style><p>text</p>"_s
        << u"[...document.fonts].map(f => f.status).join()"_s << u"loaded"_s;
    QTest::newRow("picture elsewhere") << u"<img id=p src='{far}far.png'>"_s
                                       << u"document.getElementById('p').naturalWidth"_s << u"0"_s;
    QTest::newRow("picture through a link to the root")
        << u"<img id=p src='root{elsewhere}/far.png'>"_s
        << u"document.getElementById('p').naturalWidth"_s << u"0"_s;
    QTest::newRow("picture through a link to a folder elsewhere")
        << u"<img id=p src='out/far.png'>"_s << u"document.getElementById('p').naturalWidth"_s
        << u"0"_s;
    QTest::newRow("picture that is a link elsewhere")
        << u"<img id=p src='link.png'>"_s << u"document.getElementById('p').naturalWidth"_s
        << u"0"_s;
    QTest::newRow("picture that is a link within the folder")
        << u"<img id=p src='same.png'>"_s << u"document.getElementById('p').naturalWidth"_s
        << u"64"_s;
    QTest::newRow("style through a link")
        << u"<link rel=stylesheet href='out/far.css'>"_s
        << u"getComputedStyle(document.body).color"_s << u"rgb(0, 0, 0)"_s;
    QTest::newRow("style elsewhere")
        << u"<link rel=stylesheet href='{far}far.css'>"_s
        << u"getComputedStyle(document.body).color"_s << u"rgb(0, 0, 0)"_s;
    QTest::newRow("no script runs")
        << u"<script>document.title = 'ran'</script>"_s << u"document.title"_s << u"page"_s;
}

void tst_GuardedPage::ownContentShows()
{
    QFETCH(QString, html);
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    QVERIFY(load(shipped_, u"<!doctype html><title>page</title>"_s + html));
    QTRY_COMPARE_WITH_TIMEOUT(runScript(shipped_, probe).toString(), expected, 5000);
}

// A page reached by typing a web address keeps its scripts and its own reads.
void tst_GuardedPage::typedWebPageIsTheEngines()
{
    net_->serve("/", R"(<!doctype html><title>web</title><script>
        fetch('/data').then(r => r.text()).then(t => { document.title = t; });</script>)");
    net_->serve("/data", "fetched", "Content-Type: text/plain");
    QVERIFY(loadPage(shipped_, QUrl(u"http://"_s + net_->tcpAddress() + u'/')));
    QTRY_COMPARE_WITH_TIMEOUT(shipped_->title(), u"fetched"_s, 5000);

    // And the way back to the disk closes behind it.
    QVERIFY(load(shipped_, u"<title>page</title><script>document.title = 'ran'</script>"_s));
    QCOMPARE(shipped_->title(), u"page"_s);
}

namespace {

// What reached the message handler from pages' consoles; a handler is a
// plain function, so the lines live here.
QStringList &consoleLines()
{
    static QStringList lines;
    return lines;
}

void keepConsoleLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "js") == 0)
        consoleLines().append(message);
}

} // namespace

// A web page's console messages are not printed: a program that works
// prints nothing.
void tst_GuardedPage::webPageConsoleStaysQuiet()
{
    net_->serve("/", R"(<!doctype html><script>console.log('said'); console.error('shouted');
        document.title = 'done';</script>)");
    consoleLines().clear();
    const QtMessageHandler before = qInstallMessageHandler(keepConsoleLines);
    // The title is set behind the console's lines and comes from the page on
    // the same road, so once it is in, they are too.
    const bool loaded =
        loadPage(shipped_, QUrl(u"http://"_s + net_->tcpAddress() + u'/')) &&
        QTest::qWaitFor([this] { return shipped_->title() == u"done"_s; }, AnswerBound);
    qInstallMessageHandler(before);
    QVERIFY(loaded);
    QVERIFY2(consoleLines().isEmpty(), qPrintable(consoleLines().join(u'\n')));
}

// As in any browser, the user's click on a web page's link of a scheme the
// engine does not know opens the program the desktop has for it.
void tst_GuardedPage::webPageLinksToOtherPrograms()
{
    net_->serve("/", "<!doctype html><title>web</title><a id=target href='lumora-elsewhere:x' "
                     "style='position: fixed; inset: 0'>x</a>");
    QVERIFY(loadPage(shipped_, QUrl(u"http://"_s + net_->tcpAddress() + u'/')));
    QVERIFY(clickPage(shippedView_, u"document.activeElement.id === 'target'"_s));
    QTRY_COMPARE_WITH_TIMEOUT(openedElsewhere_, QList<QUrl>{QUrl(u"lumora-elsewhere:x"_s)}, 5000);
}

// Whatever a web page asks of the program is refused, each with an answer.
void tst_GuardedPage::webPageRequestsAreRefused()
{
    net_->serve("/", R"(<!doctype html><title>asks</title><pre id=out></pre><script>
const answers = {};
const answer = (name, value) => {
    answers[name] = String(value);
    document.getElementById('out').textContent = JSON.stringify(answers);
};
navigator.geolocation.getCurrentPosition(() => answer('location', 'granted'),
                                         e => answer('location', 'refused ' + e.code));
Notification.requestPermission().then(p => answer('notifications', p));
navigator.clipboard.readText().then(() => answer('clipboard', 'granted'),
                                    e => answer('clipboard', 'refused ' + e.name));
answer('window', window.open('/') === null ? 'refused' : 'opened');
fetch('/login').then(r => answer('login', r.status));
</script>)");
    net_->serveRaw("/login", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
                             "Content-Length: 0\r\nConnection: close\r\n\r\n");
    QSignalSpy logins(shipped_, &QWebEnginePage::authenticationRequired);
    QVERIFY(loadPage(shipped_, QUrl(u"http://"_s + net_->tcpAddress() + u'/')));
    const QString expected = uR"({"clipboard":"refused NotAllowedError","location":"refused 1",)"
                             uR"("login":"401","notifications":"denied","window":"refused"})"_s;
    QTRY_COMPARE_WITH_TIMEOUT(
        runScript(shipped_, u"JSON.stringify(Object.fromEntries(Object.entries(JSON.parse("
                            "document.getElementById('out').textContent || '{}')).sort()))"_s)
            .toString(),
        expected, 10000);
    QCOMPARE(logins.size(), 1);
    QVERIFY(!net_->tcpBytes().contains("Authorization:"));
}

LUMORA_ENGINE_TEST_MAIN(tst_GuardedPage)
#include "tst_guardedpage.moc"
