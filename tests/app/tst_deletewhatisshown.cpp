#include "app/addresshistory.h"
#include "app/frmmain.h"
#include "platform/decode/picturepage.h"
#include "platform/files/fileservice.h"
#include "platform/web/webenginebrowser.h"
#include "support/enginetestmain.h"
#include "support/fakedialogs.h"
#include "support/framelog.h"
#include "support/pngchunks.h"
#include "support/preparedview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int LoadMs = 20000;

// What the browser reported at each event, with the file the cursor had
// asked for at that moment.
struct Event
{
    QString kind;
    QString location;
    // Taken from the cursor when the event arrives, not when the key was sent, so a late event for
    // an older file shows up as a mismatch with location.
    QString asked;
    int step = 0;
};

} // namespace

// The real main window over the real web view: what the caption and the
// picture show is what the cursor names, and so what Del takes, whatever the
// engine makes of a file, however fast the keys come and whichever window
// is in front.
class tst_DeleteWhatIsShown : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openGivesThePictureTheKeys();
    void deleteTakesTheFileTheCaptionNames_data();
    void deleteTakesTheFileTheCaptionNames();
    void deleteTakesAPictureTheEngineCannotShow();
    void heldKeySettlesOnTheLastFile_data();
    void heldKeySettlesOnTheLastFile();
    void focusStaysWhileAnotherWindowIsActive_data();
    void focusStaysWhileAnotherWindowIsActive();
    void deleteRightAfterAStepTakesOnlyWhatIsShown_data();
    void deleteRightAfterAStepTakesOnlyWhatIsShown();
    void captionNamesOnlyAPictureOnScreen_data();
    void captionNamesOnlyAPictureOnScreen();
    void stepBackOntoASeeThroughPictureShowsItOnce();
    void firstClickGivesThePictureTheKeys();

private:
    QString path(const QString &name) const { return dir_->filePath(name); }
    QString location(const QString &name) const
    {
        return WebEngineBrowser::urlFromAddress(path(name)).toString();
    }
    QString caption() const { return window_->windowTitle(); }
    WebEngineBrowser *browser() const
    {
        return static_cast<WebEngineBrowser *>(window_->browser());
    }
    bool viewOnShowHasFocus() const;
    bool isPrepared(const QString &name) const;
    void writePicture(const QString &name, QSize size);
    void writePicture(const QString &name, const QImage &picture);
    // The colour at the middle of the picture area as it is now.
    QRgb middle() const;
    void openThroughTheMenu(const QString &name);
    void pressInFocus(Qt::Key key);
    QStringList remaining() const;

    std::unique_ptr<QTemporaryDir> dir_;
    FakeDialogs dialogs_;
    FileService files_;
    std::unique_ptr<frmmain> window_;
};

// The three pictures have different widths, 40, 50 and 60, so the size in the caption tells which
// one is loaded. The archive and the PDF hold only a few opening bytes and stand for files that
// are named in the caption as not shown.
void tst_DeleteWhatIsShown::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    writePicture(u"a.png"_s, {40, 30});
    QFile archive(path(u"b.zip"_s));
    QVERIFY(archive.open(QIODevice::WriteOnly));
    archive.write("PK\x03\x04 an archive");
    archive.close();
    writePicture(u"c.png"_s, {50, 30});
    QFile document(path(u"d.pdf"_s));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.write("%PDF-1.4\n");
    document.close();
    writePicture(u"e.png"_s, {60, 30});

    // The fake outlives each window, so answers and messages left by the test before are cleared
    // here.
    dialogs_ = FakeDialogs();
    window_ = std::make_unique<frmmain>(
        [](QWidget *parent) { return new WebEngineBrowser(parent); }, dialogs_, files_);
    window_->start();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // The starting page must finish first, or its late events would mix with those of the first
    // file.
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"about:blank"_s, LoadMs);
}

// The window goes first, as it may still work on files in the folder, which QTemporaryDir deletes.
void tst_DeleteWhatIsShown::cleanup()
{
    window_.reset();
    dir_.reset();
}

void tst_DeleteWhatIsShown::writePicture(const QString &name, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(path(name)));
}

void tst_DeleteWhatIsShown::writePicture(const QString &name, const QImage &picture)
{
    QVERIFY(picture.save(path(name)));
}

QRgb tst_DeleteWhatIsShown::middle() const
{
    const QImage frame = browser()->widget()->grab().toImage();
    return frame.pixel(frame.width() / 2, frame.height() / 2) & RGB_MASK;
}

// The engine's view hands its focus to a child widget, so the view and anything inside it both
// count.
bool tst_DeleteWhatIsShown::viewOnShowHasFocus() const
{
    // The window's own focus, kept while another window is active.
    const QWidget *focus = window_->focusWidget();
    const QWidget *view = browser()->view();
    return focus && (focus == view || view->isAncestorOf(focus));
}

bool tst_DeleteWhatIsShown::isPrepared(const QString &name) const
{
    return preparedView(*browser(), location(name)) != nullptr;
}

void tst_DeleteWhatIsShown::openThroughTheMenu(const QString &name)
{
    // The fake dialog must hold its answer before the action runs. Name and opening bracket match
    // "a.png (40×30)" whatever the size, and the stopped timer then shows that the view is idle.
    dialogs_.openAnswer = path(name);
    window_->findChild<QAction *>(u"mnuFileOpen"_s)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(caption().startsWith(name + u" ("_s), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
}

void tst_DeleteWhatIsShown::pressInFocus(Qt::Key key)
{
    // Where the window has no focus widget, the window itself gets the key,
    // as from the window system.
    QWidget *const focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window_.get(), key);
}

QStringList tst_DeleteWhatIsShown::remaining() const
{
    return QDir(dir_->path()).entryList(QDir::Files, QDir::Name);
}

void tst_DeleteWhatIsShown::openGivesThePictureTheKeys()
{
    // Starts with the focus in the address box, so that only the Open can have moved it to the
    // picture.
    window_->addressBox()->setFocus();
    QTRY_VERIFY(window_->addressBox()->hasFocus());
    openThroughTheMenu(u"a.png"_s);
    QVERIFY(viewOnShowHasFocus());
    const QString text = window_->addressBox()->currentText();
    pressInFocus(Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"b.zip (not shown)"_s, LoadMs);
    // The Space stepped; it typed nothing into the address.
    QVERIFY(!window_->addressBox()->currentText().contains(u' '));
    QVERIFY(text != window_->addressBox()->currentText());
}

void tst_DeleteWhatIsShown::deleteTakesTheFileTheCaptionNames_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("stepped");

    QTest::newRow("archive") << u"a.png"_s << u"b.zip"_s;
    QTest::newRow("document") << u"c.png"_s << u"d.pdf"_s;
}

void tst_DeleteWhatIsShown::deleteTakesTheFileTheCaptionNames()
{
    QFETCH(QString, opened);
    QFETCH(QString, stepped);
    openThroughTheMenu(opened);
    pressInFocus(Qt::Key_Space);
    // The cursor moves within the key press; caption and view follow later, hence the waits below.
    QCOMPARE(window_->cursor().CurrentFile, path(stepped));
    QTRY_COMPARE_WITH_TIMEOUT(caption(), stepped + u" (not shown)"_s, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
    QCOMPARE(window_->addressBox()->currentText(), location(stepped));
    QCOMPARE(window_->history().entry(0), location(stepped));

    // Read before the key: with b.zip on show, a.png, c.png, d.pdf and e.png must be left, and no
    // other file may go.
    QStringList expected = remaining();
    expected.removeOne(stepped);
    pressInFocus(Qt::Key_Delete);
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(remaining(), expected);
}

void tst_DeleteWhatIsShown::deleteTakesAPictureTheEngineCannotShow()
{
    // A TIFF, which our decoder shows: named and taken as any picture.
    QProcess convert;
    convert.start(u"convert"_s, {u"-size"_s, u"60x30"_s, u"xc:#2080c0"_s, path(u"f.tif"_s)});
    QVERIFY(convert.waitForFinished(60000));
    QCOMPARE(convert.exitCode(), 0);
    openThroughTheMenu(u"e.png"_s);
    pressInFocus(Qt::Key_Space);
    QCOMPARE(window_->cursor().CurrentFile, path(u"f.tif"_s));
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"f.tif (60×30)"_s, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
    QCOMPARE(middle(), qRgb(0x20, 0x80, 0xc0) & RGB_MASK);
    QCOMPARE(window_->addressBox()->currentText(), location(u"f.tif"_s));
    QCOMPARE(window_->history().entry(0), location(u"f.tif"_s));

    QStringList expected = remaining();
    expected.removeOne(u"f.tif"_s);
    pressInFocus(Qt::Key_Delete);
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(remaining(), expected);
}

// Gaps like the repeats of a held key, about 50, 40 and 30 keys a second.
void tst_DeleteWhatIsShown::heldKeySettlesOnTheLastFile_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::newRow("20 ms") << 20;
    QTest::newRow("25 ms") << 25;
    QTest::newRow("33 ms") << 33;
}

void tst_DeleteWhatIsShown::heldKeySettlesOnTheLastFile()
{
    QFETCH(int, gapMs);
    openThroughTheMenu(u"a.png"_s);
    QCOMPARE(window_->listing().ListCount(), 5);
    const QMap<QString, QString> captions{{u"a.png"_s, u"a.png (40×30)"_s},
                                          {u"b.zip"_s, u"b.zip (not shown)"_s},
                                          {u"c.png"_s, u"c.png (50×30)"_s},
                                          {u"d.pdf"_s, u"d.pdf (not shown)"_s},
                                          {u"e.png"_s, u"e.png (60×30)"_s}};

    int step = 0;
    QList<Event> events;
    // Declared after step and events, so it is destroyed before them and takes the connections
    // along; a late signal, even after a failed check has returned early, cannot write to dead
    // locals.
    const QObject scope;
    const auto record = [this, log = &events, at = &step](const QString &kind) {
        log->append({kind, browser()->LocationURL(),
                     WebEngineBrowser::urlFromAddress(window_->cursor().CurrentFile).toString(),
                     *at});
    };
    connect(browser(), &WebBrowser::NavigateComplete2, &scope, [record] { record(u"commit"_s); });
    connect(browser(), &WebBrowser::DownloadComplete, &scope, [record] { record(u"done"_s); });

    // Seeded with the gap, so each row sends the same keys in every run.
    QRandomGenerator random(gapMs);
    QStringList lastStep;
    for (int burst = 0; burst < 40; ++burst) {
        events.clear();
        const int keys = 2 + int(random.bounded(5));
        for (int key = 0; key < keys; ++key) {
            ++step;
            pressInFocus(random.bounded(4) == 0 ? Qt::Key_Backspace : Qt::Key_Space);
            QTest::qWait(gapMs);
        }
        const QString last = window_->listing().List(window_->cursor().CurrentIndex);
        QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
        const QString context = u"burst %1, last %2"_s.arg(burst).arg(last);
        QVERIFY2(caption() == captions.value(last), qPrintable(context + u": "_s + caption()));
        QVERIFY2(window_->addressBox()->currentText() == location(last), qPrintable(context));
        QVERIFY2(window_->history().entry(0) == location(last), qPrintable(context));
        QTRY_VERIFY2(viewOnShowHasFocus(), qPrintable(context));
        // Each event names the address asked for at that moment; each step
        // gets at most one commit and one finish, in that order, and the
        // last step gets both.
        lastStep.clear();
        for (qsizetype i = 0; i < events.size(); ++i) {
            const Event &event = events.at(i);
            QVERIFY2(event.location == event.asked,
                     qPrintable(context + u": "_s + event.kind + u" of "_s + event.location));
            // Compares with the event before it in the same step: commit then done passes; a
            // second commit, a second done or a commit after done fails.
            const bool repeated =
                i > 0 && events.at(i - 1).step == event.step &&
                (events.at(i - 1).kind == event.kind || event.kind == u"commit"_s);
            QVERIFY2(!repeated, qPrintable(context + u": "_s + event.kind + u" again"_s));
            if (event.step == step)
                lastStep.append(event.kind);
        }
        QVERIFY2(lastStep == (QStringList{u"commit"_s, u"done"_s}),
                 qPrintable(context + u": "_s + lastStep.join(u", "_s)));
    }
}

void tst_DeleteWhatIsShown::focusStaysWhileAnotherWindowIsActive_data()
{
    QTest::addColumn<bool>("slideShow");
    QTest::newRow("prepared step") << false;
    QTest::newRow("slide-show tick") << true;
}

void tst_DeleteWhatIsShown::focusStaysWhileAnotherWindowIsActive()
{
    QFETCH(bool, slideShow);
    // With the archive and the PDF gone before the folder is opened, the file after a.png is
    // c.png.
    QVERIFY(QFile::remove(path(u"b.zip"_s)));
    QVERIFY(QFile::remove(path(u"d.pdf"_s)));
    openThroughTheMenu(u"a.png"_s);
    // Without this wait the step might load c.png into the view on show, and the check for a
    // changed view below would fail.
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"c.png"_s), LoadMs);
    QVERIFY(viewOnShowHasFocus());

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QWebEngineView *const before = browser()->view();
    if (slideShow) {
        window_->slideShowTimer().start();
        QTRY_COMPARE_WITH_TIMEOUT(window_->cursor().CurrentFile, path(u"c.png"_s), 5000);
        // Stopped after one tick, or the show would go on to e.png.
        window_->slideShowTimer().stop();
    } else {
        // Called directly, as a real key press would go to the other, active window; 32 is Space.
        window_->Form_KeyPress(32);
    }
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"c.png (50×30)"_s, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
    // Raised, not loaded: the case where the focus had to move.
    QVERIFY(browser()->view() != before);
    QVERIFY(viewOnShowHasFocus());

    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QVERIFY(viewOnShowHasFocus());
    // Back in front, the key must reach the picture without a click and take c.png, the one on
    // show.
    pressInFocus(Qt::Key_Delete);
    QVERIFY(dialogs_.messages.isEmpty());
    QCOMPARE(remaining(), (QStringList{u"a.png"_s, u"e.png"_s}));
}

void tst_DeleteWhatIsShown::deleteRightAfterAStepTakesOnlyWhatIsShown_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("60 ms") << 60;
    QTest::newRow("150 ms") << 150;
}

void tst_DeleteWhatIsShown::deleteRightAfterAStepTakesOnlyWhatIsShown()
{
    // A picture the engine takes a while to draw, before the one opened and
    // so not read ahead, of a kind that gets no preview: an animation, here
    // of one frame, its default image.
    QImage large(6000, 4000, QImage::Format_RGB32);
    large.fill(Qt::blue);
    writePicture(u"0.png"_s, large);
    QFile file(path(u"0.png"_s));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray animated = file.readAll();
    const QByteArray frame = PngChunks::bigEndian(0) + PngChunks::bigEndian(6000) +
                             PngChunks::bigEndian(4000) + QByteArray(8, '\0') +
                             QByteArray("\0\1\0\1\0\0", 6);
    animated.insert(animated.indexOf("IDAT") - 4,
                    PngChunks::chunk("acTL", PngChunks::bigEndian(1) + PngChunks::bigEndian(0)) +
                        PngChunks::chunk("fcTL", frame));
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(animated), animated.size());
    file.close();
    openThroughTheMenu(u"a.png"_s);
    QCOMPARE(middle(), QColor(Qt::darkGreen).rgb() & RGB_MASK);

    QFETCH(int, afterMs);
    pressInFocus(Qt::Key_Backspace);
    QCOMPARE(window_->cursor().CurrentFile, path(u"0.png"_s));
    QTest::qWait(afterMs);
    const QRgb shown = middle();
    pressInFocus(Qt::Key_Delete);
    QVERIFY(dialogs_.messages.isEmpty());
    // Nothing is gone, or the picture that was on screen.
    const bool taken = !remaining().contains(u"0.png"_s);
    QVERIFY2(!taken || shown == (QColor(Qt::blue).rgb() & RGB_MASK),
             qPrintable(u"deleted under #"_s + QString::number(shown, 16)));
    QCOMPARE(remaining().size(), taken ? 5 : 6);
    if (taken)
        return;

    // Once the picture is up, Del takes it.
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
    QCOMPARE(middle(), QColor(Qt::blue).rgb() & RGB_MASK);
    pressInFocus(Qt::Key_Delete);
    QVERIFY(dialogs_.messages.isEmpty());
    QVERIFY(!remaining().contains(u"0.png"_s));
    QCOMPARE(remaining().size(), 5);
}

void tst_DeleteWhatIsShown::captionNamesOnlyAPictureOnScreen_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::newRow("150 ms") << 150;
    QTest::newRow("400 ms") << 400;
    QTest::newRow("800 ms") << 800;
}

void tst_DeleteWhatIsShown::captionNamesOnlyAPictureOnScreen()
{
    // Each larger than the one before and slower for the engine to draw; the
    // last over the toolkit's limit for one image, in 16 bits a channel.
    for (const QString &name : {u"b.zip"_s, u"d.pdf"_s, u"e.png"_s})
        QVERIFY(QFile::remove(path(name)));
    QImage large(5000, 4000, QImage::Format_RGB32);
    large.fill(Qt::darkRed);
    writePicture(u"b.png"_s, large);
    QImage deep(7000, 5000, QImage::Format_RGBX64);
    deep.fill(Qt::darkBlue);
    writePicture(u"c.png"_s, deep);
    openThroughTheMenu(u"a.png"_s);

    const FrameLog log(browser()->widget(), [this] { return caption(); });
    QFETCH(int, gapMs);
    pressInFocus(Qt::Key_Space);
    QTest::qWait(gapMs);
    pressInFocus(Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"c.png (7000×5000)"_s, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);

    // A caption that names a picture has it, or the picture before it, on
    // screen: never the page's empty background, nor the white of a view
    // not rendered yet.
    const auto empty = [](const QImage &frame) {
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QColor colour = frame.pixelColor(x, y);
                if (std::min({colour.red(), colour.green(), colour.blue()}) < 235 &&
                    std::max({colour.red(), colour.green(), colour.blue()}) > 30)
                    return false;
            }
        }
        return true;
    };
    for (const FrameLog::Frame &frame : log.frames()) {
        QVERIFY2(frame.note == u"Working..."_s || !empty(frame.image),
                 qPrintable(u"nothing on screen under "_s + frame.note));
    }
}

void tst_DeleteWhatIsShown::stepBackOntoASeeThroughPictureShowsItOnce()
{
    QVERIFY(QFile::remove(path(u"b.zip"_s)));
    QImage seeThrough(400, 300, QImage::Format_ARGB32);
    seeThrough.fill(QColor(200, 40, 40, 60));
    writePicture(u"b.png"_s, seeThrough);
    openThroughTheMenu(u"b.png"_s);
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"c.png"_s), LoadMs);
    pressInFocus(Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"c.png (50×30)"_s, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
    QTest::qWait(500);

    const FrameLog log(browser()->widget(), [] { return QString(); });
    const QImage before = log.now();
    pressInFocus(Qt::Key_Backspace);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"b.png (400×300)"_s, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
    // The engine fades in the grey under a picture's transparent parts: the
    // final picture is the one it has settled on.
    QTest::qWait(1000);
    const QImage after = log.now();
    QVERIFY(FrameLog::difference(before, after) > 16);

    // Every frame shows the picture left or the one stepped back onto, as
    // it finally is: never a darker or lighter variant of it in between.
    for (const FrameLog::Frame &frame : log.frames()) {
        const int fromAfter = FrameLog::difference(frame.image, after);
        QVERIFY2(FrameLog::difference(frame.image, before) <= 4 || fromAfter <= 4,
                 qPrintable(u"a frame %1 levels off the picture"_s.arg(fromAfter)));
    }
}

void tst_DeleteWhatIsShown::firstClickGivesThePictureTheKeys()
{
    // A window of its own, started in the folder, clicked into the moment
    // it is there: before the engine has started.
    window_.reset();
    const QString folder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    window_ = std::make_unique<frmmain>(
        [](QWidget *parent) { return new WebEngineBrowser(parent); }, dialogs_, files_);
    QVERIFY(QDir::setCurrent(folder));
    window_->start();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QWidget *const area = browser()->widget();
    QVERIFY(!area->findChild<QWebEngineView *>());
    QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center());

    pressInFocus(Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"b.zip (not shown)"_s, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), LoadMs);
    // Taken by the picture, the Del deletes its file; not an address
    // character.
    pressInFocus(Qt::Key_Delete);
    QVERIFY(dialogs_.messages.isEmpty());
    QVERIFY(!remaining().contains(u"b.zip"_s));
}

LUMORA_ENGINE_TEST_MAIN(tst_DeleteWhatIsShown)
#include "tst_deletewhatisshown.moc"
