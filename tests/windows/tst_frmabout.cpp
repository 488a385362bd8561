/*
 * Drives the real About window through opening, losing and regaining focus, repainting and
 * closing, with the system behind it replaced by fakes. The sleeper returns at once but calls a
 * hook first, which lets a test read the screen in the middle of an animation that otherwise runs
 * through in one go. The recorded sleeps then tell how many steps ran and of which kind. Tests
 * open the form through open or openAndAnimate, clear the recorded sleeps when just a later action
 * matters, and leave deletion to the form's own closing or to cleanup.
 */
#include "fakeregistry.h"
#include "launcherfakes.h"
#include "platform/system/sleeper.h"
#include "windows/aboutanimation.h"
#include "windows/clicklabel.h"
#include "windows/frmabout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Returns at once, noting each sleep and what the screen showed just before it.
class InstantSleeper final : public Sleeper
{
public:
    void sleep(std::chrono::milliseconds duration) override
    {
        durations.append(int(duration.count()));
        // Calling an empty std::function throws, so tests that set no hook need this check.
        if (onSleep)
            onSleep(int(duration.count()));
    }

    QList<int> durations;
    std::function<void(int)> onSleep;
};

// What the window shows on the screen now, as the platform has it.
QImage onScreen(QWidget *window, QRect area)
{
    // Reads back what has reached the screen. QWidget::grab would paint the widget anew and hide a
    // step that was never shown.
    return window->screen()
        ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage();
}

bool holds(const QImage &image, const QColor &colour)
{
    // One pixel of the exact colour is enough. Smoothed glyph edges are blends with the background
    // and do not match, so the text needs at least one fully covered pixel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

// Where the two drawn lines stand, left of the centre between panel and bar.
const QRect LinesArea(20, 200, 330, 90);
// Lies outside LinesArea, so the drawn text cannot disturb a reading of the background.
const QPoint BackgroundPoint(5, 5);
const QColor Brightest(255, 255, 128);

QList<int> repeated(int value, int count)
{
    return QList<int>(count, value);
}

} // namespace

class tst_frmAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void designStateAtLoad();
    void openingFadesThenBrightensTheText();
    void comingBackFadesAndLeavesNoText();
    void repaintBringsBackNoText();
    void swingStartsAfterTheText();
    void okFadesToWhiteAndCloses();
    void sysInfoTellsWhenUnavailable();
    void panelClickDoesNothing();

private:
    frmAbout *open();
    void openAndAnimate();
    template <typename T> T *control(const char *name)
    {
        return about->findChild<T *>(QString::fromLatin1(name));
    }

    // A second window for the focus to go to, so that a test can leave the form and come back to
    // it.
    std::unique_ptr<QWidget> main;
    FakeRegistry registry;
    FakeFiles files;
    FakeStarter programs;
    FakeMessages messages;
    InstantSleeper sleeper;
    QPointer<frmAbout> about;
};

void tst_frmAbout::init()
{
    // A fresh sleeper also drops the last test's onSleep, whose lambda refers to local variables
    // that are gone by now.
    sleeper = {};
    messages = {};
    main = std::make_unique<QWidget>();
    main->resize(600, 400);
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
}

void tst_frmAbout::cleanup()
{
    // The pointer is null if the form has already deleted itself, and deleting null does nothing.
    delete about.data();
    main.reset();
}

frmAbout *tst_frmAbout::open()
{
    // The form has no parent; about does not own it but turns null once it is deleted.
    about = new frmAbout({registry, files, programs, messages, sleeper});
    return about;
}

void tst_frmAbout::openAndAnimate()
{
    open()->show();
    about->activateWindow();
    // The button appears after the text has finished, so its being visible means that the opening
    // animation is over.
    QTRY_VERIFY(control<QPushButton>("cmdSysInfo")->isVisible());
}

void tst_frmAbout::designStateAtLoad()
{
    // Every load starts from the design, also after an earlier one closed.
    for (int load = 0; load < 2; ++load) {
        open();
        QCOMPARE(about->size(), QSize(471, 372));
        QVERIFY(about->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(about->backColor(), QColor(192, 192, 255));
        QCOMPARE(about->scaleMode(), DrawingForm::ScaleMode::Twips);
        // isHidden asks whether the control itself was hidden. isVisible would be false here in
        // any case, as the form has not been shown.
        QVERIFY(control<ClickLabel>("Label1")->isHidden());
        QVERIFY(control<QPushButton>("cmdSysInfo")->isHidden());
        QCOMPARE(control<QLabel>("Label2")->pos(), QPoint(360, 320));
        QCOMPARE(control<QLabel>("Label3")->text(), u"Lumora"_s);
        QVERIFY(control<QLabel>("Label4")->text().endsWith(u"This is a free software."_s));
        // The credits stand whole in the design's font.
        QCOMPARE(about->font().family(), QApplication::font().family());
        QVERIFY(about->font().pointSizeF() <= 8);
        const QLabel *credits = control<QLabel>("Label4");
        // heightForWidth gives the height that the wrapped text needs at the label's width; more
        // than the label's height would mean cut-off credits.
        QVERIFY(credits->heightForWidth(credits->width()) <= credits->height());
        QCOMPARE(control<QWidget>("Frame2")->toolTip(), u"Click OK to Exit"_s);
        about->close();
        QTRY_VERIFY(about.isNull());
    }
}

void tst_frmAbout::openingFadesThenBrightensTheText()
{
    // Each step must be on the screen before its sleep; "Ok" and "System
    // Info" stay hidden until the text has finished.
    QList<QColor> fade;
    QList<QColor> text;
    bool controlsHidden = true;
    sleeper.onSleep = [&](int ms) {
        controlsHidden = controlsHidden && control<ClickLabel>("Label1")->isHidden() &&
                         control<QPushButton>("cmdSysInfo")->isHidden();
        // The length of the sleep tells the phases apart: 1 ms in the fade, 2 ms in the text. A
        // text colour is noted only when found on the screen, so a step that was not drawn leaves
        // the list short of 236.
        if (ms == 1) {
            fade.append(onScreen(about, QRect(BackgroundPoint, QSize(1, 1))).pixelColor(0, 0));
        } else if (holds(onScreen(about, LinesArea), about->foreColor())) {
            text.append(about->foreColor());
        }
    };
    openAndAnimate();

    // The fade runs from 200 down to 0, which is 201 steps, and the text from 20 up to 255, which
    // is 236.
    QCOMPARE(sleeper.durations, repeated(1, 201) + repeated(2, 236));
    QCOMPARE(fade.first(), QColor(200, 200, 200));
    QCOMPARE(fade.last(), QColor(0, 0, 0));
    QCOMPARE(fade.size(), 201);
    QCOMPARE(text.size(), 236);
    QCOMPARE(text.first(), QColor(20, 20, 10));
    QCOMPARE(text.last(), Brightest);
    QVERIFY(controlsHidden);
    QCOMPARE(about->scaleMode(), DrawingForm::ScaleMode::Pixels);
    QCOMPARE(about->fontSize(), 15.0);
    QVERIFY(control<ClickLabel>("Label1")->isVisible());

    // The opening's own activation, however late it comes, erases nothing.
    QApplication::processEvents();
    // 201 + 236 = 437; a second fade would add to this and wipe out the text.
    QCOMPARE(sleeper.durations.size(), 437);
    QVERIFY(holds(onScreen(about, LinesArea), Brightest));
}

void tst_frmAbout::comingBackFadesAndLeavesNoText()
{
    openAndAnimate();
    for (int visit = 0; visit < 2; ++visit) {
        main->activateWindow();
        // Activation passes through the window system and arrives later. Clearing the sleeps
        // before the focus has moved could mix in events from the earlier state.
        QTRY_COMPARE(QGuiApplication::focusWindow(), main->windowHandle());
        sleeper.durations.clear();
        about->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), about->windowHandle());
        // Just the fade is repeated, without the 2 ms sleeps of the text.
        QTRY_COMPARE(sleeper.durations, repeated(1, 201));
        QCOMPARE(onScreen(about, QRect(BackgroundPoint, QSize(1, 1))).pixelColor(0, 0),
                 QColor(0, 0, 0));
        QVERIFY(!holds(onScreen(about, LinesArea), Brightest));
        QVERIFY(control<ClickLabel>("Label1")->isVisible());
        QVERIFY(control<QPushButton>("cmdSysInfo")->isVisible());
    }
}

void tst_frmAbout::repaintBringsBackNoText()
{
    openAndAnimate();
    QVERIFY(holds(onScreen(about, LinesArea), Brightest));
    // repaint paints before it returns, so the check below needs no waiting.
    about->repaint();
    QVERIFY(!holds(onScreen(about, LinesArea), Brightest));
    QCOMPARE(about->backColor(), QColor(0, 0, 0));
}

void tst_frmAbout::swingStartsAfterTheText()
{
    open()->show();
    QTest::qWait(200);
    QTRY_VERIFY(control<ClickLabel>("Label1")->isVisible());
    const QLabel *enjoy = control<QLabel>("Label2");
    // The label starts at x 360 and a tick moves it by 10, so 340 is reached after two ticks to
    // the left.
    QTRY_COMPARE(enjoy->x(), 340);
    QCOMPARE(enjoy->y(), 320);
}

void tst_frmAbout::okFadesToWhiteAndCloses()
{
    openAndAnimate();
    sleeper.durations.clear();
    QList<QColor> fade;
    bool hiddenThroughout = true;
    bool buttonThroughout = true;
    // Set after the opening has ended, so the hook sees the closing fade alone.
    sleeper.onSleep = [&](int) {
        fade.append(onScreen(about, QRect(BackgroundPoint, QSize(1, 1))).pixelColor(0, 0));
        hiddenThroughout = hiddenThroughout && control<ClickLabel>("Label1")->isHidden() &&
                           control<QLabel>("Label2")->isHidden();
        buttonThroughout = buttonThroughout && control<QPushButton>("cmdSysInfo")->isVisible();
    };
    QTest::mouseClick(control<ClickLabel>("Label1"), Qt::LeftButton);
    // The whole fade runs inside the click, so its steps can be compared at once: black to white,
    // 0 to 255, is 256 of them.
    QCOMPARE(sleeper.durations, repeated(1, 256));
    QCOMPARE(fade.first(), QColor(0, 0, 0));
    QCOMPARE(fade.last(), QColor(255, 255, 255));
    QVERIFY(hiddenThroughout);
    QVERIFY(buttonThroughout);
    // The deletion is waited for, as it may need the event loop.
    QTRY_VERIFY(about.isNull());
}

void tst_frmAbout::sysInfoTellsWhenUnavailable()
{
    openAndAnimate();
    sleeper.durations.clear();
    // No test fills the registry, the plain files or the startable programs, so there is nothing
    // to find or start and the message is what remains.
    QTest::mouseClick(control<QPushButton>("cmdSysInfo"), Qt::LeftButton);
    QCOMPARE(messages.shown,
             std::vector<std::string>{"System Information Is Unavailable At This Time"});
    QVERIFY(sleeper.durations.isEmpty());
    QVERIFY(about->isVisible());
    QVERIFY(control<QPushButton>("cmdSysInfo")->isVisible());
}

void tst_frmAbout::panelClickDoesNothing()
{
    openAndAnimate();
    sleeper.durations.clear();
    QTest::mouseClick(control<QWidget>("Frame2"), Qt::LeftButton);
    QTest::mouseClick(control<QLabel>("Label2"), Qt::LeftButton);
    // Escape closes a plain QDialog; this form has to stay open.
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(sleeper.durations.isEmpty());
    QVERIFY(about->isVisible());
}

QTEST_MAIN(tst_frmAbout)
#include "tst_frmabout.moc"
