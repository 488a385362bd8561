/*
 * Tests the main window without a web engine: a fake view records requests and hints, and the
 * tests play the engine's part by calling complete or finishDownload or by setting busy and name.
 * Each test builds its own Window, which holds a temporary folder with a.png, b.png and c.png,
 * fake dialogs and the window under test. start comes before anything that uses the view, and
 * tests that depend on the keyboard focus also activate the window. Many checks compare the
 * requests before and after a key or click, so both a missing and a second navigation show.
 */
#include "app/addresshistory.h"
#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "platform/ui/twips.h"
#include "support/desktopfont.h"
#include "support/fakebrowser.h"
#include "support/fakedialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A main window over a stand-in view and a folder of three files.
struct Window
{
    // The factory notes the fake view in passing, so that tests can drive the same object the
    // window uses. Setting the listing's path gives the cursor three files without an Open.
    Window()
    {
        for (const QString &name : {u"a.png"_s, u"b.png"_s, u"c.png"_s}) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write("picture");
        }
        window = std::make_unique<frmmain>(
            [this](QWidget *parent) { return view = new FakeBrowser(parent); }, dialogs, files);
        window->listing().setPath(dir.path());
    }

    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    QString addressText() const { return window->addressBox()->currentText(); }

    // Widgets have the keyboard focus only in an active window, so focus checks need this and not
    // start alone. A failed QVERIFY here leaves just this helper; the calling test goes on.
    void startAndActivate()
    {
        window->start();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Started, with the history three, two, one, about:blank and the view idle.
    void startWithHistory()
    {
        startAndActivate();
        for (const QString &location : {u"file:///one"_s, u"file:///two"_s, u"file:///three"_s})
            view->complete(location, location);
        // With the timer idle here, a later isActive is a sign of a new navigation.
        QTRY_VERIFY(!window->busyTimer().isActive());
    }

    // A press and release on the box's arrow, as a user opens the list.
    void openListWithTheMouse()
    {
        QComboBox *box = window->addressBox();
        QStyleOptionComboBox option;
        option.initFrom(box);
        // initFrom copies only general widget state, and a style may place the arrow of an
        // editable box differently.
        option.editable = true;
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxArrow, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
        QTRY_VERIFY(box->view()->isVisible());
    }

    QTemporaryDir dir;
    FakeDialogs dialogs;
    FileService files;
    FakeBrowser *view = nullptr;
    // Declared last, so the window is destroyed first, while the folder, dialogs and file service
    // it was given still exist.
    std::unique_ptr<frmmain> window;
};

enum class ListChoice
{
    MouseInList,
    KeysInList,
    ArrowKey
};

// Ways to leave off editing with typed text in the address box, none of which may navigate.
enum class EditingEnd
{
    ClickView,
    Tab,
    OtherWindow,
    ListClosedWithEsc
};

} // namespace

// Lets QTest columns carry the enums; the macro has to stand at global scope.
Q_DECLARE_METATYPE(ListChoice)
Q_DECLARE_METATYPE(EditingEnd)

class tst_frmmain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheStartingAddress();
    void restoredInnerSize();
    void layoutFollowsEveryResize_data();
    void layoutFollowsEveryResize();
    void completedNavigationsKeepTheHistory();
    void captionFollowsTheBusyView();
    void enterNavigatesOnceToTheTextUnchanged_data();
    void enterNavigatesOnceToTheTextUnchanged();
    void listChoiceNavigatesOnce_data();
    void listChoiceNavigatesOnce();
    void editingEndsWithoutNavigating_data();
    void editingEndsWithoutNavigating();
    void loadedPictureAnnouncesTheNextStep();
    void keysStepFromEveryControl_data();
    void keysStepFromEveryControl();
    void deleteActsOnTheCursorsFile();
    void deleteInTheAddressBoxEditsText();
    void failedDeleteIsShown();
    void rightClickOffersTheOptions();
    void pageTitleIsShownLiterally();
    void addressLabelIsWhole_data();
    void addressLabelIsWhole();
};

// The fake finishes nothing by itself, so everything up to complete shows the state between
// request and answer: about:blank is already in the history, and the view was asked once. The
// completion then names the same address, which must not add a second entry.
void tst_frmmain::startsOnTheStartingAddress()
{
    Window w;
    w.window->start();
    QCOMPARE(w.window->windowTitle(), u"Lumora"_s);
    QVERIFY(w.window->isMaximized());
    QCOMPARE(w.window->StartingAddress, u"about:blank"_s);
    QCOMPARE(w.addressText(), u"about:blank"_s);
    QCOMPARE(w.window->history().entries(), QStringList{u"about:blank"_s});
    QCOMPARE(w.view->requests, QStringList{u"about:blank"_s});
    QVERIFY(w.window->busyTimer().isActive());
    QCOMPARE(w.window->busyTimer().interval(), 5);

    w.view->complete(u"about:blank"_s, u"about:blank"_s);
    QCOMPARE(w.window->history().entries(), QStringList{u"about:blank"_s});
    QCOMPARE(w.window->windowTitle(), u"about:blank"_s);
    QTRY_VERIFY(!w.window->busyTimer().isActive());
}

// Leaving the maximized state must give the inner area its design size, with the menu bar added on
// top and not cut from it. At 15 twips to the pixel, 4680 by 3195 twips are 312 by 213 pixels.
void tst_frmmain::restoredInnerSize()
{
    Window w;
    w.startAndActivate();
    QVERIFY(w.window->isMaximized());
    w.window->showNormal();
    QTRY_VERIFY(!w.window->isMaximized());
    // The inner area is what lies under the menu bar.
    const QWidget *inner = w.window->centralWidget();
    QTRY_COMPARE(inner->size(), QSize(Twips::toPixels(4680), Twips::toPixels(3195)));
    QCOMPARE(inner->y(), w.window->menuBar()->geometry().bottom() + 1);
    QCOMPARE(w.window->height(), w.window->menuBar()->height() + inner->height());
}

void tst_frmmain::layoutFollowsEveryResize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(320, 240);
    QTest::newRow("large") << QSize(1000, 700);
    // At 15 twips to the pixel, 60 pixels are 900 twips, so taking off 1000 would give a negative
    // width.
    QTest::newRow("narrower than 1000 twips") << QSize(60, 200);
}

void tst_frmmain::layoutFollowsEveryResize()
{
    QFETCH(QSize, size);
    Window w;
    w.window->start();
    w.window->showNormal();
    w.window->resize(500, 400);
    QTRY_COMPARE(w.window->width(), 500);
    // Has to be read before the second resize: below 1000 twips the box keeps this width.
    const int lastAddressWidth = w.window->addressBox()->width();

    w.window->resize(size);
    QTRY_COMPARE(w.window->size(), size);
    const QWidget *inner = w.window->centralWidget();
    const int innerWidth = Twips::fromPixels(inner->width());
    const int innerHeight = Twips::fromPixels(inner->height());
    const int expectedAddress =
        innerWidth >= 1000 ? Twips::toPixels(innerWidth - 1000) : lastAddressWidth;
    QCOMPARE(w.window->addressBox()->width(), expectedAddress);
    QCOMPARE(w.view->widget()->width(), inner->width());
    QCOMPARE(w.view->widget()->height(), Twips::toPixels(innerHeight - 315));
    QCOMPARE(w.view->widget()->y(), Twips::toPixels(360));
    QCOMPARE(w.window->addressBox()->x(), Twips::toPixels(720));
}

// The second visit to A moves its entry up instead of adding one, so three completions leave two
// new entries above about:blank, and the box selects row 0 each time.
void tst_frmmain::completedNavigationsKeepTheHistory()
{
    Window w;
    w.window->start();
    const QStringList visits{u"file:///A"_s, u"file:///B"_s, u"file:///A"_s};
    for (const QString &location : visits) {
        w.view->complete(location, location + u" title"_s);
        QCOMPARE(w.window->windowTitle(), location + u" title"_s);
        QCOMPARE(w.addressText(), location);
        QCOMPARE(w.window->addressBox()->currentIndex(), 0);
    }
    QCOMPARE(w.window->history().entries(),
             (QStringList{u"file:///A"_s, u"file:///B"_s, u"about:blank"_s}));
    // Selecting the new top entry must not navigate again.
    QCOMPARE(w.view->requests, QStringList{u"about:blank"_s});
    QVERIFY(!w.window->IgnoreAddressClick);
}

// The timer polls the view: while the view is busy a tick writes "Working...", and the first idle
// tick writes the name and stops the timer.
void tst_frmmain::captionFollowsTheBusyView()
{
    Window w;
    w.window->start();
    w.view->busy = true;
    QTRY_COMPARE(w.window->windowTitle(), u"Working..."_s);

    // The events write the name even while the view is busy; the next tick takes it back.
    w.view->complete(u"file:///x.png"_s, u"x.png"_s);
    QCOMPARE(w.window->windowTitle(), u"x.png"_s);
    QTRY_COMPARE(w.window->windowTitle(), u"Working..."_s);
    QVERIFY(w.window->busyTimer().isActive());

    w.view->name = u"x.png (4000×3000)"_s;
    w.view->busy = false;
    QTRY_COMPARE(w.window->windowTitle(), u"x.png (4000×3000)"_s);
    QVERIFY(!w.window->busyTimer().isActive());

    // Only the events change the caption once the timer has stopped.
    w.view->name = u"later"_s;
    // Six periods of the 5 ms timer, enough for a tick to show if it still ran.
    QTest::qWait(30);
    QCOMPARE(w.window->windowTitle(), u"x.png (4000×3000)"_s);
    w.view->finishDownload();
    QCOMPARE(w.window->windowTitle(), u"later"_s);
}

void tst_frmmain::enterNavigatesOnceToTheTextUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    QTest::newRow("new address") << u"file:///new"_s << true;
    QTest::newRow("blanks kept") << u"  example.org  "_s << false;
    QTest::newRow("empty") << QString() << false;
    // From here on the text equals a listed entry, exactly or but for case. QComboBox can match
    // such a text itself and report a choice, which must not become a second request or replace
    // the typed spelling.
    QTest::newRow("current entry") << u"file:///three"_s << true;
    QTest::newRow("older entry") << u"file:///one"_s << true;
    QTest::newRow("older entry in another case") << u"FILE:///ONE"_s << true;
}

void tst_frmmain::enterNavigatesOnceToTheTextUnchanged()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    Window w;
    w.startWithHistory();
    QLineEdit *edit = w.window->addressBox()->lineEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    if (typed) // Space and Backspace would step the cursor, so those texts are set
        QTest::keyClicks(edit, text);
    else
        edit->setText(text);
    // Requests from this index on come from the key alone; comparing them with a list of one
    // checks count and text together.
    const qsizetype before = w.view->requests.size();
    // The box is the focus proxy of its line edit, so the key is sent to the widget that really
    // holds the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.view->requests.mid(before), QStringList{text});
    QVERIFY(w.window->busyTimer().isActive());
    // A request adds no entry; that comes with the completion, and the fake sends none here.
    QCOMPARE(w.window->history().size(), 4);
}

void tst_frmmain::listChoiceNavigatesOnce_data()
{
    QTest::addColumn<ListChoice>("choice");
    QTest::newRow("mouse in the open list") << ListChoice::MouseInList;
    QTest::newRow("keys in the open list") << ListChoice::KeysInList;
    QTest::newRow("arrow key in the closed box") << ListChoice::ArrowKey;
}

void tst_frmmain::listChoiceNavigatesOnce()
{
    QFETCH(ListChoice, choice);
    Window w;
    w.startWithHistory();
    QComboBox *box = w.window->addressBox();
    box->lineEdit()->setFocus();
    QTRY_VERIFY(box->lineEdit()->hasFocus());
    const qsizetype before = w.view->requests.size();

    QAbstractItemView *list = box->view();
    if (choice == ListChoice::MouseInList) {
        w.openListWithTheMouse();
        const QRect entry = list->visualRect(list->model()->index(1, 0));
        // The popup takes the entry it has highlighted, so the pointer has to move there before
        // the click.
        QTest::mouseMove(list->viewport(), entry.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    } else if (choice == ListChoice::KeysInList) {
        QTest::keyClick(box->lineEdit(), Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(w.view->requests.size(), before); // moving in the open list only highlights
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        // With the list closed, one Down changes the choice itself, from three to two, so it
        // navigates without a Return.
        QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    }
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(w.view->requests.mid(before), QStringList{u"file:///two"_s});
    QCOMPARE(w.addressText(), u"file:///two"_s);
    QVERIFY(w.window->busyTimer().isActive());
}

void tst_frmmain::loadedPictureAnnouncesTheNextStep()
{
    Window w;
    w.startAndActivate();
    // An Open announces the picture after it at once, before it has loaded.
    w.dialogs.openAnswer = w.path(u"a.png"_s);
    w.window->findChild<QAction *>(u"mnuFileOpen"_s)->trigger();
    QCOMPARE(w.view->requests.constLast(), w.path(u"a.png"_s));
    QCOMPARE(w.view->hints, QStringList{w.path(u"b.png"_s)});
    // Cleared so that any hint from the plain cursor step below would show.
    w.view->hints.clear();
    w.view->widget()->setFocus();
    QTRY_VERIFY(w.view->widget()->hasFocus());
    w.window->cursor().ShowNextPicture();
    QCOMPARE(w.view->requests.constLast(), w.path(u"b.png"_s));
    QVERIFY(w.view->hints.isEmpty());
    // Announced once the picture on show has loaded, as the very text a Space navigates to.
    w.view->finishDownload();
    QCOMPARE(w.view->hints, QStringList{w.path(u"c.png"_s)});
    QTest::keyClick(w.view->widget(), Qt::Key_Space);
    QCOMPARE(w.view->requests.constLast(), w.path(u"c.png"_s));
    // A step announces the one after it at once, as keys may come faster
    // than pictures load, and again once its picture has loaded.
    QCOMPARE(w.view->hints, (QStringList{w.path(u"c.png"_s), w.path(u"a.png"_s)}));
    w.view->finishDownload();
    QCOMPARE(w.view->hints.constLast(), w.path(u"a.png"_s));
    // Even after a step back the hint looks forward: c.png, not a.png.
    QTest::keyClick(w.view->widget(), Qt::Key_Backspace);
    QCOMPARE(w.view->requests.constLast(), w.path(u"b.png"_s));
    QCOMPARE(w.view->hints.constLast(), w.path(u"c.png"_s));
}

void tst_frmmain::editingEndsWithoutNavigating_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<EditingEnd>("end");
    QTest::newRow("older entry, click into the view") << u"file:///one"_s << EditingEnd::ClickView;
    QTest::newRow("older entry, Tab") << u"file:///one"_s << EditingEnd::Tab;
    QTest::newRow("older entry, another window") << u"file:///one"_s << EditingEnd::OtherWindow;
    QTest::newRow("older entry, list opened and closed")
        << u"file:///one"_s << EditingEnd::ListClosedWithEsc;
    QTest::newRow("older entry in another case, click into the view")
        << u"File:///One"_s << EditingEnd::ClickView;
    QTest::newRow("older entry in another case, Tab") << u"FILE:///ONE"_s << EditingEnd::Tab;
}

// The typed text matches an older entry, so QComboBox may take the end of editing for a choice of
// that entry. Without a Return or a real choice, no request may follow.
void tst_frmmain::editingEndsWithoutNavigating()
{
    QFETCH(QString, text);
    QFETCH(EditingEnd, end);
    Window w;
    w.startWithHistory();
    QComboBox *box = w.window->addressBox();
    box->lineEdit()->setFocus();
    QTRY_VERIFY(box->lineEdit()->hasFocus());
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), text);
    const qsizetype before = w.view->requests.size();

    // Declared outside the switch, as the window must still be open when the requests are
    // compared.
    QWidget other;
    switch (end) {
    case EditingEnd::ClickView:
        QTest::mouseClick(w.view->widget(), Qt::LeftButton);
        QTRY_VERIFY(w.view->widget()->hasFocus());
        break;
    case EditingEnd::Tab:
        QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
        QTRY_VERIFY(w.view->widget()->hasFocus());
        break;
    case EditingEnd::OtherWindow:
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        break;
    case EditingEnd::ListClosedWithEsc:
        w.openListWithTheMouse();
        QTest::keyClick(box->view(), Qt::Key_Escape);
        QTRY_VERIFY(!box->view()->isVisible());
        break;
    }
    QCOMPARE(w.view->requests.mid(before), QStringList());
    QVERIFY(!w.window->busyTimer().isActive());
}

void tst_frmmain::keysStepFromEveryControl_data()
{
    QTest::addColumn<bool>("inAddressBox");
    QTest::newRow("address box") << true;
    QTest::newRow("web view") << false;
}

void tst_frmmain::keysStepFromEveryControl()
{
    QFETCH(bool, inAddressBox);
    Window w;
    w.startAndActivate();
    QWidget *target =
        inAddressBox ? static_cast<QWidget *>(w.window->addressBox()) : w.view->widget();
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());

    QTest::keyClick(target, Qt::Key_Space);
    QCOMPARE(w.view->requests.constLast(), w.path(u"b.png"_s));
    QCOMPARE(w.window->cursor().CurrentIndex, 1);
    if (inAddressBox) // the key still reaches the box after the step
        QCOMPARE(w.addressText(), w.path(u"b.png"_s) + u' ');

    QTest::keyClick(target, Qt::Key_Backspace);
    QCOMPARE(w.view->requests.constLast(), w.path(u"a.png"_s));
    // Stepping back from the first file wraps round to the last.
    QTest::keyClick(target, Qt::Key_Backspace);
    QCOMPARE(w.view->requests.constLast(), w.path(u"c.png"_s));

    const qsizetype before = w.view->requests.size();
    QTest::keyClick(target, Qt::Key_Escape);
    QTest::keyClick(target, Qt::Key_A);
    QCOMPARE(w.view->requests.size(), before);
}

void tst_frmmain::deleteActsOnTheCursorsFile()
{
    Window w;
    w.startAndActivate();
    w.window->cursor().ShowNextPicture(); // b.png
    // Navigating elsewhere does not change what Delete removes.
    w.view->complete(u"https://example.org/"_s, u"Example"_s);
    w.view->widget()->setFocus();
    QTRY_VERIFY(w.view->widget()->hasFocus());
    // Removing b.png leaves two files, and the view goes on to c.png, which followed it.
    QTest::keyClick(w.view->widget(), Qt::Key_Delete);
    QVERIFY(!QFile::exists(w.path(u"b.png"_s)));
    QCOMPARE(w.view->requests.constLast(), w.path(u"c.png"_s));
    QCOMPARE(w.window->listing().ListCount(), 2);
    QVERIFY(w.dialogs.messages.isEmpty());
}

void tst_frmmain::deleteInTheAddressBoxEditsText()
{
    Window w;
    w.startAndActivate();
    // Gives the cursor a file, so a Delete that got past the box would remove b.png and be
    // noticed.
    w.window->cursor().ShowNextPicture();
    QLineEdit *edit = w.window->addressBox()->lineEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(u"abc"_s);
    // At the start Delete takes the a and leaves bc; at the end it would change nothing.
    edit->setCursorPosition(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(edit->text(), u"bc"_s);
    QVERIFY(QFile::exists(w.path(u"b.png"_s)));
}

void tst_frmmain::failedDeleteIsShown()
{
    Window w;
    w.startAndActivate();
    // A file that was never there makes the delete fail. One message must name it, and the cursor
    // must stay at index 1 without a navigation.
    w.window->cursor().CurrentFile = w.path(u"gone.png"_s);
    w.window->cursor().CurrentIndex = 1;
    const qsizetype before = w.view->requests.size();
    w.view->widget()->setFocus();
    QTest::keyClick(w.view->widget(), Qt::Key_Delete);
    QCOMPARE(w.dialogs.messages.size(), 1);
    QVERIFY(w.dialogs.messages.constFirst().contains(w.path(u"gone.png"_s)));
    QCOMPARE(w.view->requests.size(), before);
    QCOMPARE(w.window->cursor().CurrentIndex, 1);
}

void tst_frmmain::rightClickOffersTheOptions()
{
    Window w;
    w.startAndActivate();
    QWidget *surface = w.window->centralWidget();
    // The window's own surface shows only in the band between the strip and the view.
    const QPoint band(surface->width() / 2, Twips::toPixels(337));
    QCOMPARE(surface->childAt(band), nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, band);
    QVERIFY(!w.window->optionsMenu()->isVisible());
    QTest::mousePress(surface, Qt::RightButton, {}, band);
    QTRY_VERIFY(w.window->optionsMenu()->isVisible());
    w.window->optionsMenu()->close();
}

// Qt takes [*] in a window title as the place for its modified mark and drops it while the window
// is unmodified, unless it is doubled. The test therefore reads the native window's title, which
// is what the user sees.
void tst_frmmain::pageTitleIsShownLiterally()
{
    Window w;
    w.window->start();
    w.view->complete(u"file:///t.html"_s, u"Draft [*] notes"_s);
    w.window->show();
    QCOMPARE(w.window->windowHandle()->title(), u"Draft [*] notes"_s);
}

void tst_frmmain::addressLabelIsWhole_data()
{
    QTest::addColumn<QString>("desktopFamily");
    QTest::newRow("wide family") << u"DejaVu Sans"_s;
    QTest::newRow("narrow family") << u"Nimbus Sans"_s;
}

void tst_frmmain::addressLabelIsWhole()
{
    QFETCH(QString, desktopFamily);
    // Has to come before the window, so that the window is built with this desktop font.
    const DesktopFont desktop(desktopFamily);
    Window w;
    w.startAndActivate();
    const auto *label = w.window->findChild<QLabel *>(u"lblAddress"_s);
    const QFont font = label->font();
    // QFontInfo gives the family really used, so the check also holds where the named font is not
    // installed.
    QCOMPARE(QFontInfo(font).family(), QFontInfo(QApplication::font()).family());
    QCOMPARE(w.window->addressBox()->font(), font);
    QVERIFY(font.pointSizeF() <= 8);
    // The address box covers the label from its left edge on.
    const auto textRight = [label](const QFont &candidate) {
        return label->x() + QFontMetrics(candidate).horizontalAdvance(u"Address:"_s);
    };
    QVERIFY(textRight(font) <= w.window->addressBox()->x());
    // Smaller than the design's size only where that would cut the text.
    if (font.pointSizeF() < 8) {
        // Half a point more must no longer fit: a label set to 7 points is right only if 7.5 would
        // run under the address box.
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 0.5);
        QVERIFY(textRight(larger) > w.window->addressBox()->x());
    }
    QCOMPARE(w.window->menuBar()->font(), QApplication::font(w.window->menuBar()));
}

QTEST_MAIN(tst_frmmain)
#include "tst_frmmain.moc"
