#include "enginetestmain.h"
#include "platform/webenginebrowser.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineView>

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

private:
    QString path(const QString &name) const { return dir_.filePath(name); }
    QString url(const QString &name) const { return QUrl::fromLocalFile(path(name)).toString(); }
    void writePicture(const QString &name, const QColor &tint, QSize size = {64, 48});
    QWebEngineView *coveredView() const;
    bool isPrepared(const QString &name) const;
    QColor centre() const;
    // Navigates and waits until the browser is done; the log gets every event.
    void navigateAndLog(const QString &address, EventLog &log);
    void show(const QString &name);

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

QWebEngineView *tst_PreparedSteps::coveredView() const
{
    const QList<QWebEngineView *> views = browser_->widget()->findChildren<QWebEngineView *>();
    for (QWebEngineView *view : views) {
        if (view != browser_->view())
            return view;
    }
    return nullptr;
}

bool tst_PreparedSteps::isPrepared(const QString &name) const
{
    const QWebEngineView *covered = coveredView();
    return covered->url().toString() == url(name) && covered->isVisible();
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

void tst_PreparedSteps::preparedStepReportsAsALoad()
{
    EventLog ordinary;
    navigateAndLog(path(u"b.png"_s), ordinary);
    QTRY_COMPARE(centre(), QColor(Qt::green));

    show(u"a.png"_s);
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
    QTest::addColumn<bool>("prepared");

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QByteArray page = "<!doctype html><title>page</title><script>1</script>";

    QTest::newRow("picture") << u"d.png"_s << png << true;
    QTest::newRow("page") << u"d.html"_s << page << false;
    QTest::newRow("page that starts as a picture") << u"e.html"_s << png + page << false;
    QTest::newRow("svg") << u"d.svg"_s << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")
                         << false;
}

void tst_PreparedSteps::onlyPicturesArePrepared()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, prepared);
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QStringList loaded;
    const QObject scope;
    for (QWebEngineView *view : browser_->widget()->findChildren<QWebEngineView *>()) {
        connect(view, &QWebEngineView::urlChanged, &scope,
                [urls = &loaded](const QUrl &u) { urls->append(u.toString()); });
    }
    browser_->Prepare(path(name));
    if (prepared) {
        QTRY_VERIFY_WITH_TIMEOUT(isPrepared(name), LoadMs);
    } else {
        // As long as a picture takes to get ready, and more.
        QTest::qWait(1000);
        QVERIFY2(!loaded.contains(url(name)), qPrintable(loaded.join(u", "_s)));
    }
    QCOMPARE(browser_->LocationURL(), url(u"a.png"_s));
}

void tst_PreparedSteps::changedFileIsShownAnew_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("stepped past") << u"none"_s << u"c.png"_s << QColor(Qt::blue);
    QTest::newRow("renamed") << u"rename"_s << u"b.png"_s << QColor();
    QTest::newRow("deleted") << u"delete"_s << u"b.png"_s << QColor();
    QTest::newRow("replaced") << u"replace"_s << u"b.png"_s << QColor(Qt::magenta);
    QTest::newRow("rewritten, same size") << u"rewrite"_s << u"b.png"_s << QColor(Qt::yellow);
}

void tst_PreparedSteps::changedFileIsShownAnew()
{
    QFETCH(QString, change);
    QFETCH(QString, target);
    QFETCH(QColor, expected);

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
    }

    EventLog log;
    navigateAndLog(path(target), log);
    QCOMPARE(browser_->LocationURL(), url(target));
    if (expected.isValid()) {
        QTRY_COMPARE_WITH_TIMEOUT(centre(), expected, LoadMs);
        QCOMPARE(browser_->LocationName(), target + u" (64×48)"_s);
    } else {
        // The engine's error page, not the picture that was there.
        QTest::qWait(200);
        QVERIFY(centre() != QColor(Qt::green));
        QVERIFY(!browser_->LocationName().contains(u"×"_s));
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
    QVERIFY(!coveredView()->isEnabled());

    EventLog log;
    navigateAndLog(path(u"b.png"_s), log);
    QWebEngineView *const covered = coveredView();
    QVERIFY(within(browser_->view(), QApplication::focusWidget()));
    QVERIFY(!covered->isEnabled());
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

LUMORA_ENGINE_TEST_MAIN(tst_PreparedSteps)
#include "tst_preparedsteps.moc"
