#include "platform/web/enginerefusals.h"
#include "support/enginetestmain.h"
#include "support/loopbackrecorder.h"
#include "support/pageload.h"
#include "support/pagescript.h"

#include <QDir>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A certificate that no authority signed, for a server at 127.0.0.1.
constexpr auto Key = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgoeTVH3j1mkts20RZ
rwRJUbjwoAUwiLsIV/vXlCOTdSehRANCAAQJnXrZTeFvfPx4BQUJIg5z05BhBNFu
z8ihkXwax4f2DTnYKAYplAiTJt486EG7FwLrcDEoUCereAkSiJDuj1Zj
-----END PRIVATE KEY-----
)";
constexpr auto Certificate = R"(-----BEGIN CERTIFICATE-----
MIIBfzCCASWgAwIBAgIUISiR9uJpHIMQlglrtg3/azjiXb0wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyMjEwMzgxM1oYDzIxMjYxMTI4
MTAzODEzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQJnXrZTeFvfPx4BQUJIg5z05BhBNFuz8ihkXwax4f2DTnYKAYplAiT
Jt486EG7FwLrcDEoUCereAkSiJDuj1Zjo1MwUTAdBgNVHQ4EFgQUyrf8yEAH5wCk
4CsH64YcxhK/bqIwHwYDVR0jBBgwFoAUyrf8yEAH5wCk4CsH64YcxhK/bqIwDwYD
VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBFAiEAqm9jD8vEOg6Z5uNC+OZW
UpxC/hckJpxI+wIWJ0P8Ja8CIGZ4qoERTXs7cJJrLqHy4TWFKOzGRNzqiG2/L0LA
qpPF
-----END CERTIFICATE-----
)";

// A host that is not loopback, so that the engine asks the proxy for it.
constexpr auto ProxiedUrl = "http://lumora.example/";

// Serves TLS on loopback with a certificate that no authority signed, and
// records every byte that arrives through it.
class TlsRecorder : public QSslServer
{
    Q_OBJECT

public:
    TlsRecorder()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setPrivateKey(QSslKey(QByteArray(Key), QSsl::Ec));
        configuration.setLocalCertificate(QSslCertificate(QByteArray(Certificate)));
        setSslConfiguration(configuration);
        setProxy(QNetworkProxy::NoProxy);
        listen(QHostAddress::LocalHost);
        connect(this, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket] { received_ += socket->readAll(); });
            }
        });
    }

    QByteArray received() const { return received_; }

private:
    QByteArray received_;
};

// A page that lets every request through to the refusals: what the engine
// would turn down by its settings alone is switched on, and a file picker
// picks the file it was given without asking anybody.
class AskingPage : public QWebEnginePage
{
    Q_OBJECT

public:
    AskingPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
        settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        new EngineRefusals(this);
    }

    QString pickedFile;

protected:
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        return {pickedFile};
    }
};

} // namespace

class tst_EngineRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void userGestureRequests_data();
    void userGestureRequests();
    void protocolHandler();
    void newWindow();
    void fullScreen();
    void download();
    void certificateError();
    void login();
    void proxyLogin();
    void fileSystemAccess();

private:
    bool loadWeb(const QByteArray &html);
    void askOnClick(const QString &ask, const QString &answer);

    QTemporaryDir folder_;
    LoopbackRecorder proxy_;
    std::unique_ptr<LoopbackRecorder> net_;
    QWidget host_;
    QWebEngineProfile *profile_ = nullptr;
    QWebEngineView *view_ = nullptr;
    AskingPage *page_ = nullptr;
};

void tst_EngineRefusals::initTestCase()
{
    QVERIFY(folder_.isValid() && proxy_.isListening());
    // Cameras and microphones that answer without hardware, and a proxy for
    // every host but loopback; both are read when the engine starts.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    QNetworkProxy::setApplicationProxy(QNetworkProxy(
        QNetworkProxy::HttpProxy, u"127.0.0.1"_s, proxy_.tcpAddress().section(u':', 1).toUShort()));

    profile_ = new QWebEngineProfile(this);
    profile_->setDownloadPath(folder_.path());
    EngineRefusals::refuseDownloads(profile_);
    view_ = new QWebEngineView(&host_);
    page_ = new AskingPage(profile_, view_);
    page_->pickedFile = folder_.filePath(u"picked.txt"_s);
    QFile picked(page_->pickedFile);
    QVERIFY(picked.open(QIODevice::WriteOnly));
    picked.close();
    view_->setPage(page_);
    view_->resize(320, 240);
    host_.resize(320, 240);
    host_.show();
}

void tst_EngineRefusals::init()
{
    QVERIFY(loadPage(page_, QUrl(u"about:blank"_s)));
    net_ = std::make_unique<LoopbackRecorder>();
    QVERIFY(net_->isListening());
}

// Shows html as the web page at the listener's root.
bool tst_EngineRefusals::loadWeb(const QByteArray &html)
{
    net_->serve("/", html);
    bool shown = false;
    return loadPage(page_, QUrl(u"http://"_s + net_->tcpAddress() + u'/'), &shown) && shown;
}

// What a web page may ask for only while the user acts: the test clicks a
// button that covers the page, and the page writes down the answer it got.
// An unanswered request would leave the page waiting for ever.
void tst_EngineRefusals::userGestureRequests_data()
{
    QTest::addColumn<QString>("ask");
    QTest::addColumn<QString>("answer");

    const auto media = [](const char *constraints) {
        return uR"(navigator.mediaDevices.getUserMedia({constraints})
            .then(() => answer('granted'), e => answer(e.name)))"_s.replace(
            u"{constraints}"_s, QLatin1String(constraints));
    };
    QTest::newRow("camera") << media("{video: true}") << u"NotAllowedError"_s;
    QTest::newRow("microphone") << media("{audio: true}") << u"NotAllowedError"_s;
    QTest::newRow("camera and microphone")
        << media("{audio: true, video: true}") << u"NotAllowedError"_s;
    QTest::newRow("screen") << uR"(navigator.mediaDevices.getDisplayMedia({video: true})
            .then(() => answer('granted'), e => answer(e.name)))"_s
                            << u"NotAllowedError"_s;
    QTest::newRow("location") << uR"(navigator.geolocation.getCurrentPosition(
            () => answer('granted'), e => answer('refused ' + e.code)))"_s
                              << u"refused 1"_s;
    QTest::newRow("notifications")
        << u"Notification.requestPermission().then(answer)"_s << u"denied"_s;
}

void tst_EngineRefusals::userGestureRequests()
{
    QFETCH(QString, ask);
    QFETCH(QString, answer);
    askOnClick(ask, answer);
}

void tst_EngineRefusals::askOnClick(const QString &ask, const QString &answer)
{
    const QString html = uR"(<!doctype html><title>asks</title><script>
const answer = value => { document.title = 'answer: ' + value; };
</script><button style='position: fixed; inset: 0' onclick="{ask}">ask</button>)"_s;
    QVERIFY(loadWeb(QString(html).replace(u"{ask}"_s, ask.toHtmlEscaped()).toUtf8()));
    QVERIFY(clickPage(view_, u"document.activeElement.localName === 'button'"_s));
    QTRY_COMPARE_WITH_TIMEOUT(page_->title(), u"answer: "_s + answer, 10000);
}

// A handler the page registered would lead its scheme's addresses to the
// page's own server.
void tst_EngineRefusals::protocolHandler()
{
    QSignalSpy asked(page_, &QWebEnginePage::registerProtocolHandlerRequested);
    QVERIFY(loadWeb(R"(<!doctype html><title>asks</title><script>
navigator.registerProtocolHandler('web+lumora', '/handler?%s');</script>)"));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 5000);
    runScript(page_, uR"(const f = document.createElement('iframe'); f.src = 'web+lumora:x';
        document.body.appendChild(f);)"_s);
    QTest::qWait(700);
    QVERIFY2(!net_->tcpBytes().contains("/handler"), net_->tcpBytes().constData());
}

void tst_EngineRefusals::newWindow()
{
    QSignalSpy asked(page_, &QWebEnginePage::newWindowRequested);
    QVERIFY(loadWeb(R"(<!doctype html><title>asks</title><script>
window.open('/other');</script>)"));
    QCOMPARE(asked.size(), 1);
    QTest::qWait(500);
    QVERIFY2(!net_->tcpBytes().contains("/other"), net_->tcpBytes().constData());
}

void tst_EngineRefusals::fullScreen()
{
    QSignalSpy asked(page_, &QWebEnginePage::fullScreenRequested);
    QVERIFY(loadWeb(R"(<!doctype html><title>asks</title><button style='position: fixed; inset: 0'
onclick='document.documentElement.requestFullscreen()'>ask</button>)"));
    QVERIFY(clickPage(view_, u"document.activeElement.localName === 'button'"_s));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 5000);
    QTest::qWait(300);
    QCOMPARE(runScript(page_, u"document.fullscreenElement === null"_s), QVariant(true));
}

void tst_EngineRefusals::download()
{
    net_->serve("/file.zip", "zipped", "Content-Type: application/zip");
    QSignalSpy asked(profile_, &QWebEngineProfile::downloadRequested);
    QVERIFY(loadWeb(R"(<!doctype html><title>asks</title><a id=a href=/file.zip download>x</a>
<script>document.getElementById('a').click();</script>)"));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    const auto *request = asked.first().first().value<QWebEngineDownloadRequest *>();
    QCOMPARE(request->state(), QWebEngineDownloadRequest::DownloadCancelled);
    QTest::qWait(500);
    QCOMPARE(QDir(folder_.path()).entryList(QDir::Files), QStringList{u"picked.txt"_s});
}

// The server's certificate is signed by no authority; the page's request
// must never reach it.
void tst_EngineRefusals::certificateError()
{
    TlsRecorder server;
    QVERIFY(server.isListening());
    QSignalSpy asked(page_, &QWebEnginePage::certificateError);
    bool shown = true;
    QVERIFY(loadPage(page_, QUrl(u"https://127.0.0.1:%1/"_s.arg(server.serverPort())), &shown));
    QVERIFY(!shown);
    QVERIFY(!asked.isEmpty());
    QTest::qWait(500);
    QVERIFY2(server.received().isEmpty(), server.received().constData());
}

void tst_EngineRefusals::login()
{
    net_->serveRaw("/login", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
                             "Content-Length: 0\r\nConnection: close\r\n\r\n");
    QSignalSpy asked(page_, &QWebEnginePage::authenticationRequired);
    QVERIFY(loadWeb(R"(<!doctype html><title>asks</title><script>
fetch('/login').then(r => { document.title = 'status ' + r.status; });</script>)"));
    QTRY_COMPARE_WITH_TIMEOUT(page_->title(), u"status 401"_s, 10000);
    QCOMPARE(asked.size(), 1);
    QVERIFY(!net_->tcpBytes().contains("Authorization:"));
}

void tst_EngineRefusals::proxyLogin()
{
    proxy_.serveRaw(ProxiedUrl, "HTTP/1.1 407 Proxy Authentication Required\r\n"
                                "Proxy-Authenticate: Basic realm=\"r\"\r\n"
                                "Content-Length: 0\r\nConnection: close\r\n\r\n");
    QSignalSpy asked(page_, &QWebEnginePage::proxyAuthenticationRequired);
    QVERIFY(loadPage(page_, QUrl(QString::fromLatin1(ProxiedUrl))));
    QCOMPARE(asked.size(), 1);
    QVERIFY(proxy_.tcpBytes().contains("GET http://lumora.example/"));
    QVERIFY(!proxy_.tcpBytes().contains("Proxy-Authorization:"));
}

// Runs last: once a file picker has been shown, the next load of the page
// brings this engine (Qt 6.4.2) down, whatever the answer.
void tst_EngineRefusals::fileSystemAccess()
{
    QSignalSpy asked(page_, &QWebEnginePage::fileSystemAccessRequested);
    askOnClick(uR"(showOpenFilePicker().then(([file]) => file.createWritable())
        .then(() => answer('granted'), e => answer(e.name)))"_s,
               u"NotAllowedError"_s);
    QCOMPARE(asked.size(), 1);
}

LUMORA_ENGINE_TEST_MAIN(tst_EngineRefusals)
#include "tst_enginerefusals.moc"
