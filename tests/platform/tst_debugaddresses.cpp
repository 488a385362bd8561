#include "platform/web/enginesetup.h"
#include "platform/web/guardedpage.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

constexpr auto ShowFlag = "--show";

// The child's part: a guarded page in a view is asked for the address the
// way the program asks, and the window then closes as the user closes it.
// The child ends by itself only if the engine left it able to.
int showAndClose(const QUrl &url)
{
    QWebEngineView view;
    auto *profile = GuardedPage::createProfile(&view);
    auto *page = new GuardedPage(profile, &view);
    view.setPage(page);
    view.resize(320, 240);
    view.show();
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    if (!GuardedPage::isRefusedAddress(url)) {
        page->load(url);
        if (!QTest::qWaitFor([&] { return !finished.isEmpty() || !ended.isEmpty(); }, 20000))
            return 3;
    }
    // Whatever the address did, a page loads after it.
    finished.clear();
    page->setHtml(u"<title>after</title>"_s);
    if (!finished.wait(20000) || page->title() != u"after"_s)
        return 2;
    view.close();
    return 0;
}

} // namespace

// The engine's debugging addresses, typed by the user: those that would end
// or hang the program are refused before they reach the engine, and the
// program lives on and closes when asked; the others keep working. Each
// address is tried in a process of its own, since the ones refused end the
// process that loads them.
class tst_DebugAddresses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refused_data() { addresses(); }
    void refused();
    void programLivesOn_data() { addresses(); }
    void programLivesOn();

private:
    static void addresses();
};

void tst_DebugAddresses::addresses()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refused");

    QTest::newRow("GPU crash") << u"chrome://gpucrash"_s << true;
    QTest::newRow("GPU hang") << u"chrome://gpuhang/"_s << true;
    QTest::newRow("GPU clean exit") << u"chrome://gpuclean"_s << true;
    QTest::newRow("browser crash") << u"chrome://inducebrowsercrashforrealz"_s << true;
    QTest::newRow("browser check, off in a release build")
        << u"chrome://inducebrowserdcheckforrealz/"_s << false;
    QTest::newRow("browser hang") << u"chrome://uithreadhang"_s << true;
    QTest::newRow("browser hang later") << u"chrome://delayeduithreadhang"_s << true;
    QTest::newRow("renderer hang") << u"chrome://hang"_s << true;
    QTest::newRow("renderer short hang") << u"CHROME://ShortHang/"_s << true;
    QTest::newRow("renderer crash") << u"chrome://crash"_s << false;
    QTest::newRow("renderer kill") << u"chrome://kill/"_s << false;
    QTest::newRow("engine page") << u"chrome://gpu"_s << false;
    QTest::newRow("like a debug name, of the web") << u"https://gpucrash/"_s << false;
}

void tst_DebugAddresses::refused()
{
    QFETCH(QString, url);
    QFETCH(bool, refused);
    QCOMPARE(GuardedPage::isRefusedAddress(QUrl(url)), refused);
}

void tst_DebugAddresses::programLivesOn()
{
    QFETCH(QString, url);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ShowFlag), url});
    QVERIFY(child.waitForStarted());
    const bool ended = child.waitForFinished(45000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(ended, "the program hangs");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char *argv[])
{
    EngineSetup::prepareProcess();
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], ShowFlag) == 0)
        return showAndClose(QUrl(QString::fromLocal8Bit(argv[2])));
    tst_DebugAddresses test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_debugaddresses.moc"
