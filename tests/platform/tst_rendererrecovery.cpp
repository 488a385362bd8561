/*
 * Kills the renderer process of a real page and watches how RendererRecovery brings the page back.
 * init builds a fresh profile, view, page and recovery object and loads page one; cleanup deletes
 * the view and the profile, so counts and deaths do not pass from test to test. navigate tells the
 * recovery object of a request before it loads, and the tests count load and termination signals
 * to see when a reload happens and when it must not.
 */
#include "platform/web/rendererrecovery.h"
#include "support/enginetestmain.h"
#include "support/pagescript.h"
#include "support/renderprocess.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

// A real page whose renderer the test kills.
class tst_RendererRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void bringsThePageBack();
    void reloadsOncePerNavigation();
    void navigationAfterTheDeathIsKept();

private:
    // Asks for a page as the web view adapter does.
    void navigate(const QString &name);
    bool finishLoading();
    QString title() { return runScript(page_, u"document.title"_s).toString(); }

    QTemporaryDir dir_;
    QWebEngineProfile *profile_ = nullptr;
    QWebEngineView *view_ = nullptr;
    QWebEnginePage *page_ = nullptr;
    RendererRecovery *recovery_ = nullptr;
};

void tst_RendererRecovery::initTestCase()
{
    QVERIFY(dir_.isValid());
    for (const QString &name : {u"one"_s, u"two"_s}) {
        QFile page(dir_.filePath(name + u".html"_s));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!doctype html><title>" + name.toUtf8() + "</title>");
    }
}

void tst_RendererRecovery::init()
{
    profile_ = new QWebEngineProfile(this);
    view_ = new QWebEngineView;
    page_ = new QWebEnginePage(profile_, view_);
    view_->setPage(page_);
    recovery_ = new RendererRecovery(page_);
    view_->resize(200, 150);
    view_->show();
    navigate(u"one"_s);
    QVERIFY(finishLoading());
}

void tst_RendererRecovery::cleanup()
{
    // The page is a child of the view and goes with it; a page has to be gone before its profile.
    delete view_;
    delete profile_;
}

void tst_RendererRecovery::navigate(const QString &name)
{
    // Recovery allows one reload for a navigation, so it has to hear of a new one;
    // reloadsOncePerNavigation relies on this for its second half.
    recovery_->navigationRequested();
    page_->load(QUrl::fromLocalFile(dir_.filePath(name + u".html"_s)));
}

bool tst_RendererRecovery::finishLoading()
{
    // Made after the load was asked for, which works as long as no events run between navigate and
    // this call.
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    return finished.wait(20000) && finished.constLast().constFirst().toBool();
}

void tst_RendererRecovery::bringsThePageBack()
{
    // Kept to show that the page comes back in another process; the pid is 0 while there is none.
    const qint64 dead = page_->renderProcessPid();
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    QVERIFY(killRenderer(page_));
    // The last report counts, so an earlier failed load does not end the wait as a success.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && finished.constLast().constFirst().toBool(),
                             20000);
    QCOMPARE(page_->url(), QUrl::fromLocalFile(dir_.filePath(u"one.html"_s)));
    QVERIFY(page_->renderProcessPid() > 0);
    QVERIFY(page_->renderProcessPid() != dead);
    QCOMPARE(title(), u"one"_s);
}

void tst_RendererRecovery::reloadsOncePerNavigation()
{
    // A page that kills its renderer as soon as it has loaded, every time.
    QSignalSpy started(page_, &QWebEnginePage::loadStarted);
    QSignalSpy died(page_, &QWebEnginePage::renderProcessTerminated);
    // Ends with page_, which cleanup destroys through the view, so the pages of later tests are
    // not killed by it.
    connect(page_, &QWebEnginePage::loadFinished, this, [this] { killRenderer(page_); });
    QVERIFY(killRenderer(page_));
    QTRY_COMPARE_WITH_TIMEOUT(died.size(), 2, 20000);
    // A loop would have started its next load well within this.
    QTest::qWait(2000);
    // The first kill leads to one reload, whose finish kills again; that second death gets no
    // reload. Hence one start and two deaths.
    QCOMPARE(started.size(), 1);
    QCOMPARE(died.size(), 2);

    // A new navigation may be brought back once more.
    navigate(u"two"_s);
    QTRY_COMPARE_WITH_TIMEOUT(died.size(), 4, 20000);
    QTest::qWait(2000);
    // Page two adds its own load and one reload, so starts go from 1 to 3, and each finish kills
    // the renderer, so deaths go from 2 to 4.
    QCOMPARE(started.size(), 3);
    QCOMPARE(died.size(), 4);
}

void tst_RendererRecovery::navigationAfterTheDeathIsKept()
{
    // Asked for while the reload is still due: the reload must not replace it.
    connect(
        page_, &QWebEnginePage::renderProcessTerminated, this, [this] { navigate(u"two"_s); },
        Qt::SingleShotConnection);
    QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
    QVERIFY(killRenderer(page_));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && finished.constLast().constFirst().toBool(),
                             20000);
    // A reload would have started by now.
    QTest::qWait(1000);
    QCOMPARE(page_->url(), QUrl::fromLocalFile(dir_.filePath(u"two.html"_s)));
    QCOMPARE(title(), u"two"_s);
}

LUMORA_ENGINE_TEST_MAIN(tst_RendererRecovery)
#include "tst_rendererrecovery.moc"
