#include "platform/web/guardedpage.h"
#include "platform/web/webenginebrowser.h"
#include "support/enginetestmain.h"
#include "support/folderfixture.h"
#include "support/loopbackrecorder.h"
#include "support/pagescript.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoadMs = 20000;

// A page from the disk whose frames make a new document all the time, from
// markup alone. Each of them, if it ran script, would leave a mark in the
// folder's storage and send a STUN request to the recorder, past the
// request guard.
QByteArray churningPage(const QString &udpAddress)
{
    const QString frame = uR"(<iframe srcdoc="<meta http-equiv=refresh content=0><script>
localStorage.setItem('ran', String(Number(localStorage.getItem('ran') || 0) + 1));
const pc = new RTCPeerConnection({iceServers: [{urls: 'stun:{udp}'}]});
pc.createDataChannel('d'); pc.createOffer().then(o => pc.setLocalDescription(o));
</script>"></iframe>)"_s.replace(u"{udp}"_s, udpAddress);
    return (u"<!doctype html><title>disk</title>"_s + frame.repeated(8)).toUtf8();
}

// A web page that says, in its title, that its first script ran.
constexpr QByteArrayView WebPage =
    "<!doctype html><title>web</title><script>document.title = 'web ran';</script>";

} // namespace

// The step from a page of the disk, which runs no script, to a document that
// does: script switches on only once nothing of the disk's document is left,
// and the window hears of the document it asked for alone.
class tst_DocumentSwitch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void noDiskScriptOnTheWay_data();
    void noDiskScriptOnTheWay();
    void webPageRunsItsScript();
    void windowHearsOfWhatItAskedFor_data();
    void windowHearsOfWhatItAskedFor();

private:
    QUrl fileUrl(const QString &name) const { return QUrl::fromLocalFile(folder_.filePath(name)); }
    QUrl webUrl(const QString &path) const
    {
        return QUrl(u"http://"_s + net_->tcpAddress() + path);
    }
    // Shows the churning page in the page under test and wipes the marks.
    void showChurningPage();
    // The marks left by disk documents that ran script, as seen from a
    // document of the disk.
    QString marks();

    QTemporaryDir folder_;
    std::unique_ptr<LoopbackRecorder> net_;
    QWidget host_;
    QWebEngineProfile *profile_ = nullptr;
    GuardedPage *page_ = nullptr;
    WebEngineBrowser *browser_ = nullptr;
};

void tst_DocumentSwitch::initTestCase()
{
    QVERIFY(folder_.isValid());
    QVERIFY(FolderFixture::build(folder_.path(), {u"listing/"_s, u"listing/a.png=A"_s}));
    QVERIFY(FolderFixture::write(folder_.filePath(u"plain.html"_s), "<title>plain</title>"));
    profile_ = GuardedPage::createProfile(this);
    auto *view = new QWebEngineView(&host_);
    page_ = new GuardedPage(profile_, view);
    view->setPage(page_);
    view->resize(320, 240);
    browser_ = new WebEngineBrowser(&host_);
    browser_->widget()->setGeometry(0, 240, 320, 240);
    host_.resize(320, 480);
    host_.show();
}

void tst_DocumentSwitch::init()
{
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    page_->load(QUrl(u"about:blank"_s));
    QVERIFY(finished.wait(LoadMs));
    // Made anew for each test, so that nothing late from one reaches the next.
    net_ = std::make_unique<LoopbackRecorder>();
    QVERIFY(net_->isListening());
    QVERIFY(
        FolderFixture::write(folder_.filePath(u"index.html"_s), churningPage(net_->udpAddress())));
}

void tst_DocumentSwitch::showChurningPage()
{
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    page_->load(fileUrl(u"plain.html"_s));
    QVERIFY(finished.wait(LoadMs));
    runScript(page_, u"localStorage.clear()"_s);
    // Frames that churn for good may keep the page from ever finishing its
    // load: it is on show once its title is.
    page_->load(fileUrl(u"index.html"_s));
    QTRY_COMPARE_WITH_TIMEOUT(page_->title(), u"disk"_s, LoadMs);
}

QString tst_DocumentSwitch::marks()
{
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    page_->load(fileUrl(u"plain.html"_s));
    if (!finished.wait(LoadMs))
        return u"plain page did not load"_s;
    return runScript(page_, u"String(localStorage.getItem('ran'))"_s).toString();
}

// The disk's page is on show while the document asked for is on its way:
// a web page whose server never answers, or a folder's listing, which the
// engine writes with a script.
void tst_DocumentSwitch::noDiskScriptOnTheWay_data()
{
    QTest::addColumn<bool>("web");

    QTest::newRow("pending web page") << true;
    QTest::newRow("folder listing") << false;
}

void tst_DocumentSwitch::noDiskScriptOnTheWay()
{
    QFETCH(bool, web);
    showChurningPage();
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    if (web) {
        page_->load(webUrl(u"/pending"_s));
        QTRY_VERIFY_WITH_TIMEOUT(net_->tcpBytes().startsWith("GET /pending "), LoadMs);
        // The request is there and stays unanswered; the frames go on.
        QTest::qWait(1000);
        QVERIFY(page_->isLoading());
    } else {
        page_->load(fileUrl(u"listing/"_s));
        QVERIFY(finished.wait(LoadMs));
        QTRY_COMPARE_WITH_TIMEOUT(runScript(page_, u"document.body.innerText.includes('a.png')"_s),
                                  QVariant(true), 5000);
    }
    QCOMPARE(marks(), u"null"_s);
    QCOMPARE(net_->udpBytes(), QByteArray());
}

// Once the web page commits, its scripts run from the first.
void tst_DocumentSwitch::webPageRunsItsScript()
{
    net_->serve("/", WebPage.toByteArray());
    showChurningPage();
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    page_->load(webUrl(u"/"_s));
    QVERIFY(finished.wait(LoadMs));
    QTRY_COMPARE_WITH_TIMEOUT(page_->title(), u"web ran"_s, 5000);
    QCOMPARE(marks(), u"null"_s);
}

// Through the browser the window uses, the step reports as any load: one
// commit and one end, both naming the address asked for, none of them
// raised from inside Navigate.
void tst_DocumentSwitch::windowHearsOfWhatItAskedFor_data()
{
    QTest::addColumn<bool>("web");

    QTest::newRow("web page") << true;
    QTest::newRow("folder listing") << false;
}

void tst_DocumentSwitch::windowHearsOfWhatItAskedFor()
{
    QFETCH(bool, web);
    net_->serve("/", WebPage.toByteArray());
    // A disk page that settles: the step from it needs the same passage,
    // and its own load's end is not left to arrive during the one watched.
    QSignalSpy done(browser_, &WebBrowser::DownloadComplete);
    browser_->Navigate(folder_.filePath(u"plain.html"_s));
    QVERIFY(done.wait(LoadMs));
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);

    const QUrl target = web ? webUrl(u"/"_s) : fileUrl(u"listing/"_s);
    QStringList events;
    bool navigating = true;
    const auto record = [&](const QString &event) {
        events.append(
            u"%1 %2 %3"_s.arg(event, browser_->LocationURL(), navigating ? u"early"_s : QString()));
    };
    const QObject scope;
    connect(browser_, &WebBrowser::NavigateComplete2, &scope,
            [record] { record(u"NavigateComplete2"_s); });
    connect(browser_, &WebBrowser::DownloadComplete, &scope,
            [record] { record(u"DownloadComplete"_s); });
    done.clear();
    browser_->Navigate(target.toString());
    navigating = false;
    QVERIFY(browser_->Busy());
    QVERIFY(done.wait(LoadMs));
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);
    // Anything late would come now.
    QTest::qWait(300);
    const QString location = browser_->LocationURL();
    QCOMPARE(QUrl(location).adjusted(QUrl::StripTrailingSlash),
             target.adjusted(QUrl::StripTrailingSlash));
    QCOMPARE(events, QStringList({u"NavigateComplete2 %1 "_s.arg(location),
                                  u"DownloadComplete %1 "_s.arg(location)}));
    if (web)
        QTRY_COMPARE_WITH_TIMEOUT(browser_->LocationName(), u"web ran"_s, 5000);
}

LUMORA_ENGINE_TEST_MAIN(tst_DocumentSwitch)
#include "tst_documentswitch.moc"
