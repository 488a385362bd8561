#include "platform/web/webenginebrowser.h"
#include "support/enginetestmain.h"
#include "support/pagescript.h"
#include "support/preparedview.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoadMs = 20000;

// What the browser reported at each of its events, in order.
struct EventLog
{
    QStringList entries;
    // Events raised from inside Navigate, which must never happen.
    int early = 0;
    bool navigating = false;
};

} // namespace

// The covered second view: a picture announced as coming next is shown by
// raising it, and that step must look to the caller exactly like a load.
class tst_PreparedSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void preparedStepReportsAsALoad();
    void onlyPicturesArePrepared_data();
    void onlyPicturesArePrepared();
    void changedFileIsShownAnew_data();
    void changedFileIsShownAnew();
    void inputReachesTheViewOnShow();
    void keysAndWheelReachThePageOnShow();
    void coveredViewIsLeftOutOfTheAccessibleTree();
    void stepBackShowsThePictureLeftAtOnce();
    void changedFileLeftIsShownAnew();
    void pageLeftGoesWithItsRenderer();
    void pictureNotReadyIsRaisedOnceDrawn_data();
    void pictureNotReadyIsRaisedOnceDrawn();
    void stepOntoPictureGettingReadyWaitsForIt();
    void pageLeftForAPictureGoesWithItsRenderer();

private:
    QString path(const QString &name) const { return dir_.filePath(name); }
    QString url(const QString &name) const { return QUrl::fromLocalFile(path(name)).toString(); }
    void writePicture(const QString &name, const QColor &tint, QSize size = {64, 48});
    // Every view but the one on show.
    QList<QWebEngineView *> otherViews() const;
    bool isPrepared(const QString &name) const;
    QColor centre() const;
    // Navigates and waits until the browser is done; the log gets every event.
    void navigateAndLog(const QString &address, EventLog &log);
    void show(const QString &name);
    // Has the browser make name ready, waits until it is, and steps to it.
    void stepToPrepared(const QString &name, EventLog &log);
    // Has every view's page count the keys and wheel turns it gets.
    void countInput();
    QPair<int, int> inputCount(QWebEngineView *view);

    QTemporaryDir dir_;
    QWidget host_;
    QLineEdit *field_ = nullptr;
    WebEngineBrowser *browser_ = nullptr;
};

void tst_PreparedSteps::initTestCase()
{
    QVERIFY(dir_.isValid());
    auto *layout = new QVBoxLayout(&host_);
    field_ = new QLineEdit(&host_);
    layout->addWidget(field_);
    browser_ = new WebEngineBrowser(&host_);
    layout->addWidget(browser_->widget());
    host_.resize(320, 280);
    host_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host_));
}

void tst_PreparedSteps::init()
{
    writePicture(u"a.png"_s, Qt::red);
    writePicture(u"b.png"_s, Qt::green);
    writePicture(u"c.png"_s, Qt::blue);
    show(u"a.png"_s);
}

void tst_PreparedSteps::writePicture(const QString &name, const QColor &tint, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(tint);
    QVERIFY(picture.save(path(name)));
}

QList<QWebEngineView *> tst_PreparedSteps::otherViews() const
{
    QList<QWebEngineView *> views = browser_->widget()->findChildren<QWebEngineView *>();
    views.removeAll(browser_->view());
    return views;
}

bool tst_PreparedSteps::isPrepared(const QString &name) const
{
    return preparedView(*browser_, url(name)) != nullptr;
}

QColor tst_PreparedSteps::centre() const
{
    const QImage frame = browser_->widget()->grab().toImage();
    return frame.pixelColor(frame.width() / 2, frame.height() / 2);
}

void tst_PreparedSteps::navigateAndLog(const QString &address, EventLog &log)
{
    const auto record = [this, &log](const QString &event) {
        if (log.navigating)
            ++log.early;
        log.entries.append(u"%1 | %2 | %3 | %4"_s.arg(event, browser_->LocationName(),
                                                      browser_->LocationURL(),
                                                      browser_->Busy() ? u"busy"_s : u"idle"_s));
    };
    QSignalSpy done(browser_, &WebBrowser::DownloadComplete);
    // The connections end with this call, also when a check returns early.
    const QObject scope;
    connect(browser_, &WebBrowser::NavigateComplete2, &scope,
            [record] { record(u"NavigateComplete2"_s); });
    connect(browser_, &WebBrowser::DownloadComplete, &scope,
            [record] { record(u"DownloadComplete"_s); });
    log.navigating = true;
    browser_->Navigate(address);
    log.navigating = false;
    QVERIFY(browser_->Busy());
    QVERIFY(done.wait(LoadMs));
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);
    log.entries.append(u"idle | "_s + browser_->LocationName());
}

void tst_PreparedSteps::show(const QString &name)
{
    EventLog log;
    navigateAndLog(path(name), log);
    QCOMPARE(browser_->LocationURL(), url(name));
}

void tst_PreparedSteps::stepToPrepared(const QString &name, EventLog &log)
{
    browser_->Prepare(path(name));
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(name), LoadMs);
    navigateAndLog(path(name), log);
}

void tst_PreparedSteps::preparedStepReportsAsALoad()
{
    EventLog ordinary;
    navigateAndLog(path(u"b.png"_s), ordinary);
    QTRY_COMPARE(centre(), QColor(Qt::green));

    show(u"a.png"_s);
    // The load may end before the view has drawn over the green picture.
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::red), LoadMs);
    QWebEngineView *const before = browser_->view();
    browser_->Prepare(path(u"b.png"_s));
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"b.png"_s), LoadMs);
    // Getting ready shows and reports nothing.
    QCOMPARE(browser_->LocationURL(), url(u"a.png"_s));
    QCOMPARE(centre(), QColor(Qt::red));

    EventLog prepared;
    navigateAndLog(path(u"b.png"_s), prepared);
    QVERIFY(browser_->view() != before);
    // Drawn ahead, unless the engine is slower than the test.
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::green), LoadMs);
    QCOMPARE(prepared.early, 0);
    QCOMPARE(ordinary.early, 0);
    QCOMPARE(prepared.entries, ordinary.entries);
    QCOMPARE(prepared.entries.constLast(), u"idle | b.png (64×48)"_s);
}

void tst_PreparedSteps::onlyPicturesArePrepared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("prepared");

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QByteArray page = "<!doctype html><title>page</title><script>1</script>";

    QTest::newRow("picture") << u"d.png"_s << png << false << true;
    QTest::newRow("page") << u"d.html"_s << page << false << false;
    QTest::newRow("page that starts as a picture") << u"e.html"_s << png + page << false << false;
    QTest::newRow("page named as a picture") << u"f.png"_s << page << false << false;
    QTest::newRow("svg") << u"d.svg"_s << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")
                         << false << false;
    QTest::newRow("folder named as a picture") << u"g.png"_s << QByteArray() << true << false;
}

void tst_PreparedSteps::onlyPicturesArePrepared()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(bool, prepared);
    if (folder) {
        QVERIFY(QDir(dir_.path()).mkpath(name));
    } else {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
    }

    // Every load a view there now starts, even one that would fail before
    // it commits.
    QStringList loaded;
    const QObject scope;
    for (QWebEngineView *view : browser_->widget()->findChildren<QWebEngineView *>()) {
        connect(view->page(), &QWebEnginePage::loadingChanged, &scope,
                [urls = &loaded](const QWebEngineLoadingInfo &info) {
                    urls->append(info.url().toString());
                });
    }
    browser_->Prepare(path(name));
    if (prepared) {
        QTRY_VERIFY_WITH_TIMEOUT(isPrepared(name), LoadMs);
        return;
    }
    // As long as a picture takes to get ready, and more.
    QTest::qWait(1000);
    QVERIFY2(!loaded.contains(url(name)), qPrintable(loaded.join(u", "_s)));
    // A view made for getting ready has its page only once it exists, so it
    // is asked afterwards what it holds.
    const QUrl asked = QUrl(url(name)).adjusted(QUrl::StripTrailingSlash);
    for (const QWebEngineView *view : browser_->widget()->findChildren<QWebEngineView *>())
        QVERIFY2(view->url().adjusted(QUrl::StripTrailingSlash) != asked,
                 qPrintable(view->url().toString()));
    QCOMPARE(browser_->LocationURL(), url(u"a.png"_s));
}

void tst_PreparedSteps::changedFileIsShownAnew_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QString>("caption");

    QTest::newRow("stepped past") << u"none"_s << u"c.png"_s << QColor(Qt::blue)
                                  << u"c.png (64×48)"_s;
    QTest::newRow("renamed") << u"rename"_s << u"b.png"_s << QColor() << QString();
    QTest::newRow("deleted") << u"delete"_s << u"b.png"_s << QColor() << QString();
    QTest::newRow("replaced") << u"replace"_s << u"b.png"_s << QColor(Qt::magenta)
                              << u"b.png (64×48)"_s;
    QTest::newRow("rewritten, same size")
        << u"rewrite"_s << u"b.png"_s << QColor(Qt::yellow) << u"b.png (64×48)"_s;
    QTest::newRow("rewritten in place, times put back")
        << u"inplace"_s << u"b.png"_s << QColor(Qt::yellow) << u"b.png (64×48)"_s;
    QTest::newRow("rewritten in place, other size")
        << u"resize"_s << u"b.png"_s << QColor(Qt::cyan) << u"b.png (80×60)"_s;
}

void tst_PreparedSteps::changedFileIsShownAnew()
{
    QFETCH(QString, change);
    QFETCH(QString, target);
    QFETCH(QColor, expected);
    QFETCH(QString, caption);

    browser_->Prepare(path(u"b.png"_s));
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"b.png"_s), LoadMs);
    if (change == u"rename") {
        QVERIFY(QFile::rename(path(u"b.png"_s), path(u"b-moved.png"_s)));
    } else if (change == u"delete") {
        QVERIFY(QFile::remove(path(u"b.png"_s)));
    } else if (change == u"replace") {
        writePicture(u"new.png"_s, Qt::magenta);
        QVERIFY(QFile::remove(path(u"b.png"_s)));
        QVERIFY(QFile::rename(path(u"new.png"_s), path(u"b.png"_s)));
    } else if (change == u"rewrite") {
        const qint64 size = QFileInfo(path(u"b.png"_s)).size();
        writePicture(u"b.png"_s, Qt::yellow);
        QCOMPARE(QFileInfo(path(u"b.png"_s)).size(), size);
    } else if (change == u"inplace") {
        // As cp -p and rsync -t --inplace do: same file, size and times.
        const QByteArray name = QFile::encodeName(path(u"b.png"_s));
        struct stat before = {};
        QCOMPARE(stat(name.constData(), &before), 0);
        writePicture(u"b.png"_s, Qt::yellow);
        const std::array<timespec, 2> times{before.st_atim, before.st_mtim};
        QCOMPARE(utimensat(AT_FDCWD, name.constData(), times.data(), 0), 0);
        struct stat after = {};
        QCOMPARE(stat(name.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
    } else if (change == u"resize") {
        const QByteArray name = QFile::encodeName(path(u"b.png"_s));
        struct stat before = {};
        QCOMPARE(stat(name.constData(), &before), 0);
        writePicture(u"b.png"_s, Qt::cyan, {80, 60});
        // Only the size tells this file from the one that was read.
        const std::array<timespec, 2> times{before.st_atim, before.st_mtim};
        QCOMPARE(utimensat(AT_FDCWD, name.constData(), times.data(), 0), 0);
        struct stat after = {};
        QCOMPARE(stat(name.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(after.st_size != before.st_size);
    }

    EventLog log;
    navigateAndLog(path(target), log);
    QCOMPARE(browser_->LocationURL(), url(target));
    // A guess not taken is put out of sight, not drawn again under the load.
    for (const QWebEngineView *view : otherViews())
        QVERIFY(!view->isVisible());
    if (expected.isValid()) {
        QTRY_COMPARE_WITH_TIMEOUT(centre(), expected, LoadMs);
        QCOMPARE(browser_->LocationName(), caption);
    } else {
        // Named as missing, not the picture that was there.
        QCOMPARE(browser_->LocationName(), target + u" (not shown)"_s);
        QTRY_VERIFY(centre() != QColor(Qt::green));
    }
}

void tst_PreparedSteps::inputReachesTheViewOnShow()
{
    const auto within = [](QWidget *outer, QWidget *inner) {
        return inner && (inner == outer || outer->isAncestorOf(inner));
    };
    browser_->widget()->setFocus();
    QTRY_VERIFY(within(browser_->view(), QApplication::focusWidget()));
    browser_->Prepare(path(u"b.png"_s));
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"b.png"_s), LoadMs);
    QVERIFY(!preparedView(*browser_, url(u"b.png"_s))->isEnabled());

    EventLog log;
    navigateAndLog(path(u"b.png"_s), log);
    QVERIFY(within(browser_->view(), QApplication::focusWidget()));
    for (const QWebEngineView *view : otherViews())
        QVERIFY(!view->isEnabled());
    QCOMPARE(browser_->widget()->focusProxy(), browser_->view());
    // The mouse and the wheel go to the widget under the pointer.
    const QPoint middle = browser_->widget()->geometry().center();
    QVERIFY(within(browser_->view(), host_.childAt(middle)));

    // A prepared step leaves the focus where it was when it is not in the view.
    field_->setFocus();
    QTRY_VERIFY(field_->hasFocus());
    browser_->Prepare(path(u"c.png"_s));
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"c.png"_s), LoadMs);
    navigateAndLog(path(u"c.png"_s), log);
    QVERIFY(field_->hasFocus());
    QVERIFY(within(browser_->view(), host_.childAt(middle)));
}

void tst_PreparedSteps::countInput()
{
    for (QWebEngineView *view : browser_->widget()->findChildren<QWebEngineView *>()) {
        runScript(view->page(), uR"(
            window.keys = 0;
            window.wheels = 0;
            document.addEventListener('keydown', () => ++window.keys, true);
            document.addEventListener('wheel', () => ++window.wheels, true);
            true)"_s);
    }
}

QPair<int, int> tst_PreparedSteps::inputCount(QWebEngineView *view)
{
    const QVariantList counts =
        runScript(view->page(), u"[window.keys || 0, window.wheels || 0]"_s).toList();
    return {counts.value(0).toInt(), counts.value(1).toInt()};
}

void tst_PreparedSteps::keysAndWheelReachThePageOnShow()
{
    browser_->widget()->setFocus();
    browser_->Prepare(path(u"b.png"_s));
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"b.png"_s), LoadMs);
    EventLog log;
    navigateAndLog(path(u"b.png"_s), log);
    QWebEngineView *const shown = browser_->view();
    // The view shown before, now covered again, gets the next picture ready.
    browser_->Prepare(path(u"c.png"_s));
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"c.png"_s), LoadMs);
    countInput();

    // Through the window, as the window system hands them over.
    QWindow *const window = host_.windowHandle();
    QTest::keyClick(window, Qt::Key_A);
    const QPointF middle = browser_->widget()->mapTo(&host_, browser_->widget()->rect().center());
    QWheelEvent wheel(middle, host_.mapToGlobal(middle), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
    QTRY_COMPARE_WITH_TIMEOUT(inputCount(shown), qMakePair(1, 1), LoadMs);
    for (QWebEngineView *view : otherViews())
        QCOMPARE(inputCount(view), qMakePair(0, 0));
}

void tst_PreparedSteps::coveredViewIsLeftOutOfTheAccessibleTree()
{
    // Only the stack's own face and the window's are asked: the engine's
    // faces are compared, never called.
    QAccessibleInterface *const top = QAccessible::queryAccessibleInterface(&host_);
    QAccessibleInterface *const frame = QAccessible::queryAccessibleInterface(browser_->widget());
    QVERIFY(top->indexOfChild(frame) >= 0);
    // Before a step and after it, when the view that was on show is covered.
    for (const QString &next : {u"b.png"_s, u"c.png"_s}) {
        browser_->Prepare(path(next));
        QTRY_VERIFY_WITH_TIMEOUT(isPrepared(next), LoadMs);
        QAccessibleInterface *const shown = QAccessible::queryAccessibleInterface(browser_->view());
        QCOMPARE(frame->childCount(), 1);
        QCOMPARE(frame->child(0), shown);
        for (QWebEngineView *view : otherViews())
            QCOMPARE(frame->indexOfChild(QAccessible::queryAccessibleInterface(view)), -1);
        // Nor is it found under the pointer.
        const QPoint middle = browser_->widget()->mapToGlobal(browser_->widget()->rect().center());
        QCOMPARE(frame->childAt(middle.x(), middle.y()), shown);

        EventLog log;
        navigateAndLog(path(next), log);
    }
}

void tst_PreparedSteps::stepBackShowsThePictureLeftAtOnce()
{
    // Large enough that a decode takes many turns of the event loop.
    writePicture(u"d.png"_s, Qt::yellow, {1600, 1200});
    writePicture(u"e.png"_s, Qt::cyan);
    writePicture(u"f.png"_s, Qt::magenta);
    show(u"d.png"_s);
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::yellow), LoadMs);
    EventLog log;
    stepToPrepared(u"e.png"_s, log);
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::cyan), LoadMs);
    browser_->Prepare(path(u"f.png"_s));
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"f.png"_s), LoadMs);

    // No view holds d.png any more, but its preview is on screen with the
    // first turn of the event loop, long before the engine has loaded it.
    QSignalSpy done(browser_, &WebBrowser::DownloadComplete);
    browser_->Navigate(path(u"d.png"_s));
    QCoreApplication::processEvents();
    QCOMPARE(centre(), QColor(Qt::yellow));
    QVERIFY(done.wait(LoadMs));
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);
    QCOMPARE(browser_->LocationURL(), url(u"d.png"_s));
    QCOMPARE(centre(), QColor(Qt::yellow));
}

void tst_PreparedSteps::changedFileLeftIsShownAnew()
{
    EventLog log;
    stepToPrepared(u"b.png"_s, log);
    const qint64 size = QFileInfo(path(u"a.png"_s)).size();
    writePicture(u"a.png"_s, Qt::yellow);
    QCOMPARE(QFileInfo(path(u"a.png"_s)).size(), size);

    // The preview kept of the picture as it was is not shown for it.
    browser_->Navigate(path(u"a.png"_s));
    QCoreApplication::processEvents();
    QVERIFY(centre() != QColor(Qt::red));
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::yellow), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);
}

void tst_PreparedSteps::pageLeftGoesWithItsRenderer()
{
    writePicture(u"d.png"_s, Qt::yellow);
    const QPointer<QWebEnginePage> used = browser_->view()->page();
    const qint64 renderer = used->renderProcessPid();
    QVERIFY(renderer > 0);
    EventLog log;
    stepToPrepared(u"b.png"_s, log);

    // The page that showed a.png goes at the step, and its renderer with it:
    // kept, it would hold all it decoded.
    QTRY_VERIFY_WITH_TIMEOUT(used.isNull(), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(kill(pid_t(renderer), 0) != 0, LoadMs);
    QTRY_COMPARE_WITH_TIMEOUT(otherViews().size(), 1, LoadMs);

    // The next picture gets ready in a page of its own.
    stepToPrepared(u"d.png"_s, log);
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::yellow), LoadMs);
    QCOMPARE(log.early, 0);
}

void tst_PreparedSteps::pictureNotReadyIsRaisedOnceDrawn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");

    QTest::newRow("picture") << u"d.png"_s << true;
    QTest::newRow("page") << u"d.html"_s << false;
}

void tst_PreparedSteps::pictureNotReadyIsRaisedOnceDrawn()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    if (picture) {
        writePicture(name, Qt::yellow);
    } else {
        QFile page(path(name));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!doctype html><title>page</title><p>text");
        page.close();
    }
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::red), LoadMs);
    QWebEngineView *const before = browser_->view();
    // What the view on show has drawn whenever the browser speaks.
    QList<QColor> drawn;
    const QObject scope;
    const auto look = [this, seen = &drawn] { seen->append(centre()); };
    connect(browser_, &WebBrowser::NavigateComplete2, &scope, look);
    connect(browser_, &WebBrowser::DownloadComplete, &scope, look);
    QSignalSpy done(browser_, &WebBrowser::DownloadComplete);

    browser_->Navigate(path(name));
    // Nothing is raised before it is drawn, so the picture on show stays.
    QCOMPARE(browser_->view(), before);
    QVERIFY(browser_->Busy());
    QVERIFY(done.wait(LoadMs));
    QTRY_VERIFY_WITH_TIMEOUT(!browser_->Busy(), LoadMs);
    QCOMPARE(browser_->LocationURL(), url(name));
    if (!picture) {
        // A page loads where it is shown, as it always did.
        QCOMPARE(browser_->view(), before);
        return;
    }
    QVERIFY(browser_->view() != before);
    // Already drawn when it was raised: the events never name a picture
    // that is not on the screen yet.
    QCOMPARE(drawn, QList<QColor>({QColor(Qt::yellow), QColor(Qt::yellow)}));
    QCOMPARE(browser_->LocationName(), name + u" (64×48)"_s);
}

void tst_PreparedSteps::stepOntoPictureGettingReadyWaitsForIt()
{
    browser_->Prepare(path(u"b.png"_s));
    QWebEngineView *getting = nullptr;
    for (QWebEngineView *view : otherViews()) {
        if (view->page()->requestedUrl() == QUrl(url(u"b.png"_s)))
            getting = view;
    }
    if (!getting)
        QFAIL("no view is getting b.png ready");
    // Counted from before the engine can have started the load.
    int starts = 0;
    const QObject scope;
    connect(getting->page(), &QWebEnginePage::loadingChanged, &scope,
            [count = &starts](const QWebEngineLoadingInfo &info) {
                if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                    ++*count;
            });

    EventLog log;
    navigateAndLog(path(u"b.png"_s), log);
    QCOMPARE(browser_->view(), getting);
    QCOMPARE(starts, 1);
    QCOMPARE(log.early, 0);
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::green), LoadMs);
}

void tst_PreparedSteps::pageLeftForAPictureGoesWithItsRenderer()
{
    QFile page(path(u"d.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!doctype html><title>page</title><p>text");
    page.close();
    show(u"d.html"_s);
    const QPointer<QWebEnginePage> left = browser_->view()->page();
    const qint64 renderer = left->renderProcessPid();
    QVERIFY(renderer > 0);

    EventLog log;
    navigateAndLog(path(u"b.png"_s), log);
    QTRY_VERIFY_WITH_TIMEOUT(left.isNull(), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(kill(pid_t(renderer), 0) != 0, LoadMs);
    QTRY_COMPARE_WITH_TIMEOUT(otherViews().size(), 1, LoadMs);
    QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::green), LoadMs);
}

LUMORA_ENGINE_TEST_MAIN(tst_PreparedSteps)
#include "tst_preparedsteps.moc"
