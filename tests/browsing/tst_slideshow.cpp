#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "support/fakebrowser.h"
#include "support/fakedialogs.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A main window over a stand-in view and a folder of named files.
struct Window
{
    explicit Window(const QStringList &names)
    {
        for (const QString &name : names) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(name.toUtf8());
        }
        window = std::make_unique<frmmain>(
            [this](QWidget *parent) { return view = new FakeBrowser(parent); }, dialogs, files);
        window->listing().setPath(dir.path());
        ossw = window->findChild<QAction *>(u"ossw"_s);
    }

    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    QTimer &timer() const { return window->slideShowTimer(); }
    QString shown() const { return window->addressBox()->currentText(); }

    // One tick, delivered the way the event loop delivers it to the timer.
    void tick() const
    {
        QTimerEvent event(timer().timerId());
        QCoreApplication::sendEvent(&timer(), &event);
    }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    FileService files;
    FakeBrowser *view = nullptr;
    std::unique_ptr<frmmain> window;
    QAction *ossw = nullptr;
};

} // namespace

class tst_SlideShow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchesOnAndOffWithoutACheckMark();
    void ctrlSTwiceLeavesNoStep();
    void ticksStepAsSpaceDoes_data();
    void ticksStepAsSpaceDoes();
    void switchingOffLeavesNoStepPending();
    void eachSwitchOnStartsAFullPeriod();
    void otherCommandsLeaveItRunning();
    void goesOnWhileTheFolderShrinksToNothing();
};

void tst_SlideShow::switchesOnAndOffWithoutACheckMark()
{
    Window w({u"a.png"_s, u"b.png"_s});
    QVERIFY(w.ossw);
    QCOMPARE(w.timer().interval(), 1000);
    QVERIFY(!w.timer().isActive());
    QVERIFY(!w.ossw->isCheckable());

    w.ossw->trigger();
    QVERIFY(w.timer().isActive());
    QVERIFY(!w.ossw->isChecked());
    w.ossw->trigger();
    QVERIFY(!w.timer().isActive());
    QVERIFY(!w.ossw->isChecked());
    QCOMPARE(w.window->cursor().CurrentIndex, 0);
}

void tst_SlideShow::ctrlSTwiceLeavesNoStep()
{
    Window w({u"a.png"_s, u"b.png"_s});
    w.window->show();
    w.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    const qsizetype requests = w.view->requests.size();

    QTest::keyClick(w.window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(w.timer().isActive());
    QTest::keyClick(w.window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!w.timer().isActive());
    QCOMPARE(w.view->requests.size(), requests);
    QCOMPARE(w.window->cursor().CurrentIndex, 0);
}

void tst_SlideShow::ticksStepAsSpaceDoes_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("shownAfterEachTick");

    QTest::newRow("three files, wrapping")
        << QStringList{u"a.png"_s, u"b.png"_s, u"c.png"_s}
        << QStringList{u"b.png"_s, u"c.png"_s, u"a.png"_s, u"b.png"_s};
    QTest::newRow("one file, shown again")
        << QStringList{u"a.png"_s} << QStringList{u"a.png"_s, u"a.png"_s};
    // Nothing is tested before a step: an empty listing steps as Space would.
    QTest::newRow("empty listing") << QStringList{} << QStringList{QString(), QString()};
}

void tst_SlideShow::ticksStepAsSpaceDoes()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, shownAfterEachTick);
    Window w(files);
    w.ossw->trigger();
    for (const QString &expected : shownAfterEachTick) {
        const qsizetype requests = w.view->requests.size();
        w.tick();
        QCOMPARE(w.shown(), w.path(expected));
        QCOMPARE(w.view->requests.size(), requests + 1);
        QCOMPARE(w.view->requests.last(), w.path(expected));
        QVERIFY(w.timer().isActive());
    }
}

void tst_SlideShow::switchingOffLeavesNoStepPending()
{
    // On for two and a half periods: two ticks, then off.
    Window w({u"a.png"_s, u"b.png"_s, u"c.png"_s, u"d.png"_s});
    w.ossw->trigger();
    const int id = w.timer().timerId();
    w.tick();
    w.tick();
    w.ossw->trigger();
    QCOMPARE(w.window->cursor().CurrentIndex, 2);
    QVERIFY(!w.timer().isActive());
    QCOMPARE(w.timer().remainingTime(), -1);

    // A tick of the stopped timer, were one still queued, steps nothing.
    QTimerEvent late(id);
    QCoreApplication::sendEvent(&w.timer(), &late);
    QCOMPARE(w.window->cursor().CurrentIndex, 2);
    QCOMPARE(w.shown(), w.path(u"c.png"_s));
}

void tst_SlideShow::eachSwitchOnStartsAFullPeriod()
{
    Window w({u"a.png"_s, u"b.png"_s});
    for (int round = 0; round < 3; ++round) {
        w.ossw->trigger();
        QVERIFY(w.timer().isActive());
        // The first step is a whole period away, whatever earlier rounds did.
        QVERIFY2(w.timer().remainingTime() > 500,
                 qPrintable(QString::number(w.timer().remainingTime())));
        QVERIFY2(w.timer().remainingTime() <= 1000,
                 qPrintable(QString::number(w.timer().remainingTime())));
        w.ossw->trigger();
    }
    QCOMPARE(w.window->cursor().CurrentIndex, 0);
}

void tst_SlideShow::otherCommandsLeaveItRunning()
{
    Window w({u"a.png"_s, u"b.png"_s, u"c.png"_s, u"d.png"_s});
    w.ossw->trigger();
    const auto trigger = [&w](const char *name) {
        w.window->findChild<QAction *>(QString::fromLatin1(name))->trigger();
    };

    // Space steps at once; the next tick goes on from there.
    w.window->Form_KeyPress(32);
    QCOMPARE(w.shown(), w.path(u"b.png"_s));
    w.tick();
    QCOMPARE(w.shown(), w.path(u"c.png"_s));
    w.window->Form_KeyPress(8);
    QCOMPARE(w.shown(), w.path(u"b.png"_s));

    trigger("delt");
    QCOMPARE(w.shown(), w.path(u"c.png"_s));
    w.dialogs.inputAnswer = u"e"_s;
    trigger("renam");
    w.dialogs.openAnswer = w.path(u"a.png"_s);
    trigger("mnuFileOpen");
    trigger("mnuFilePageSetup");
    QVERIFY(w.dialogs.messages.isEmpty());
    QVERIFY(w.timer().isActive());

    w.tick();
    QCOMPARE(w.shown(), w.path(u"d.png"_s));
}

void tst_SlideShow::goesOnWhileTheFolderShrinksToNothing()
{
    Window w({u"a.png"_s, u"b.png"_s, u"c.png"_s});
    w.ossw->trigger();
    w.tick();
    QCOMPARE(w.shown(), w.path(u"b.png"_s));
    const auto deleteOnShow = [&w] { w.window->findChild<QAction *>(u"delt"_s)->trigger(); };
    const auto tickAndLoad = [&w] {
        w.tick();
        // The loaded picture has its neighbours read ahead, gone or not.
        w.view->finishDownload();
    };

    // Files go behind the program's back: the listing keeps their names until
    // it is read again, and a tick still steps to them.
    QVERIFY(QFile::remove(w.path(u"a.png"_s)));
    QVERIFY(QFile::remove(w.path(u"c.png"_s)));
    tickAndLoad();
    QCOMPARE(w.shown(), w.path(u"c.png"_s));
    // Deleting a file that is gone fails and says so; nothing moves.
    deleteOnShow();
    QCOMPARE(w.dialogs.messages.size(), 1);
    QVERIFY(w.dialogs.messages.first().contains(w.path(u"c.png"_s)));
    QCOMPARE(w.shown(), w.path(u"c.png"_s));

    tickAndLoad();
    tickAndLoad();
    QCOMPARE(w.shown(), w.path(u"b.png"_s));
    // The last file goes by Delete: the listing is read again and is empty,
    // and the ticks walk on through it, showing the folder.
    deleteOnShow();
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.window->listing().ListCount(), 0);
    const QString folder = w.dir.path() + u'/';
    QCOMPARE(w.shown(), folder);
    for (int i = 0; i < 3; ++i)
        tickAndLoad();
    QCOMPARE(w.shown(), folder);

    // The folder itself goes: the ticks go on as before.
    QVERIFY(w.dir.remove());
    tickAndLoad();
    QCOMPARE(w.shown(), folder);
    QVERIFY(w.timer().isActive());
    QCOMPARE(w.dialogs.messages.size(), 1);
}

QTEST_MAIN(tst_SlideShow)
#include "tst_slideshow.moc"
