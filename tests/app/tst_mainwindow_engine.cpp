/*
 * Steps through a temporary folder of three pictures and an HTML page in one main window, and
 * checks what the caption, address box, history, cursor and page hold after each key. initTestCase
 * writes the folder, makes it the current one and starts the window; the tests then share that
 * window, its folder and its listing, so each begins where the one before ended. Keys go to
 * whichever widget has the focus. Pages load asynchronously, so the tests poll the caption and the
 * busy timer before they look at the results.
 */
#include "app/addresshistory.h"
#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "platform/web/webenginebrowser.h"
#include "support/enginetestmain.h"
#include "support/fakedialogs.h"
#include "support/pagescript.h"
#include "support/preparedview.h"
#include "support/renderprocess.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

// The real main window over the real web view, driven by real key events.
class tst_MainWindowEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs these slots in the order declared, and later ones rely on it. For example,
    // deleteRemovesTheCursorsFile takes img2.png away, which is why a step from index 0 in
    // stepsGoOnAfterTheRendererDies lands on img10.png.
    void startsOnAboutBlank();
    void spaceShowsTheNextPicture();
    void keysTypedInTheViewStillStep();
    void typedAddressIsShown();
    void typedFolderIsNamedThroughout();
    void deleteInAPageTextFieldEditsIt();
    void deleteRemovesTheCursorsFile();
    void stepsGoOnAfterTheRendererDies();
    void preparedSpaceLooksLikeAnOrdinaryOne();

private:
    QString path(const QString &name) const { return folder_.path() + u'/' + name; }
    QString caption() const { return window_->windowTitle(); }
    // The web view hands its focus to an inner widget, which is the one that receives keys. It is
    // looked up anew at each call because the browser can swap its view between pages.
    QWidget *viewFocus() const
    {
        QWidget *view = window_->browser()->widget();
        return view->focusProxy() ? view->focusProxy() : view;
    }
    QVariant evaluate(const QString &script);
    WebEngineBrowser *browser() const
    {
        // The cast holds because the factory given to the window in initTestCase makes nothing but
        // WebEngineBrowser objects.
        return static_cast<WebEngineBrowser *>(window_->browser());
    }
    bool isPrepared(const QString &name) const;
    // The captions a Space gives until the window is idle again, each once
    // in a row, and the busy caption only before the first name.
    QStringList captionsOfSpace();
    // Some widget must already have the focus, so tests give it to the address box or the view
    // first.
    void pressInFocus(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    QTemporaryDir folder_;
    QString previousFolder_;
    FakeDialogs dialogs_;
    FileService files_;
    // Declared last so that it is destroyed first, before the dialogs and file service it was
    // built with.
    std::unique_ptr<frmmain> window_;
};

void tst_MainWindowEngine::initTestCase()
{
    // The names tell number order from plain text order, which would put img10.png before
    // img2.png. Each width differs, so a caption such as "img2.png (50×30)" identifies one
    // picture.
    const QList<QPair<QString, QSize>> pictures{
        {u"img1.png"_s, {40, 30}}, {u"img2.png"_s, {50, 30}}, {u"img10.png"_s, {60, 30}}};
    for (const auto &[name, size] : pictures) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(path(name)));
    }
    QFile page(path(u"zform.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // The title becomes the caption "form", and the field gives the Delete test some text to edit.
    // The name sorts after the pictures, so the page stands at index 3.
    page.write("<!doctype html><title>form</title><input id=field value=abc>");
    page.close();

    // The start-up listing is the process's current folder.
    previousFolder_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder_.path()));
    window_ = std::make_unique<frmmain>(
        [](QWidget *parent) { return new WebEngineBrowser(parent); }, dialogs_, files_);
    window_->start();
    window_->activateWindow();
    // A widget gets the keyboard focus only in an active window, and every later key press depends
    // on that.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void tst_MainWindowEngine::cleanupTestCase()
{
    // The window goes before the current folder is restored, while the folder it lists still
    // exists; folder_ removes that only when the test object is destroyed.
    window_.reset();
    QDir::setCurrent(previousFolder_);
}

QVariant tst_MainWindowEngine::evaluate(const QString &script)
{
    return runScript(static_cast<WebEngineBrowser *>(window_->browser())->view()->page(), script);
}

void tst_MainWindowEngine::startsOnAboutBlank()
{
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"about:blank"_s, 20000);
    QTRY_VERIFY(!window_->busyTimer().isActive());
    QVERIFY(window_->isMaximized());
    QCOMPARE(window_->addressBox()->currentText(), u"about:blank"_s);
    QCOMPARE(window_->history().entries(), QStringList{u"about:blank"_s});
    // Three pictures and zform.html.
    QCOMPARE(window_->listing().ListCount(), 4);
}

void tst_MainWindowEngine::spaceShowsTheNextPicture()
{
    window_->addressBox()->setFocus();
    QTRY_VERIFY(window_->addressBox()->hasFocus());
    pressInFocus(Qt::Key_Space);
    // Checked without waiting: the cursor moves during the key press and only the page arrives
    // later. The cursor started at index 0, so the first step shows img2.png and not img1.png.
    QCOMPARE(window_->cursor().CurrentIndex, 1);
    QCOMPARE(window_->cursor().CurrentFile, path(u"img2.png"_s));
    // The caption ends on the name the engine gives the finished picture.
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img2.png (50×30)"_s, 20000);
    QTRY_VERIFY(!window_->busyTimer().isActive());
    QCOMPARE(caption(), u"img2.png (50×30)"_s);
    const QString location = QUrl::fromLocalFile(path(u"img2.png"_s)).toString();
    QCOMPARE(window_->addressBox()->currentText(), location);
    // The newest entry comes first.
    QCOMPARE(window_->history().entries(), (QStringList{location, u"about:blank"_s}));
}

void tst_MainWindowEngine::keysTypedInTheViewStillStep()
{
    viewFocus()->setFocus();
    QTRY_VERIFY(viewFocus()->hasFocus());
    pressInFocus(Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img10.png (60×30)"_s, 20000);
    // Two presses with no wait between them: both must count although the first page may still be
    // loading, taking the index from 2 to 3 and then round to 0.
    pressInFocus(Qt::Key_Space); // zform.html
    pressInFocus(Qt::Key_Space); // wraps to img1.png
    QCOMPARE(window_->cursor().CurrentIndex, 0);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img1.png (40×30)"_s, 20000);
    QTRY_VERIFY(!window_->busyTimer().isActive());
    QCOMPARE(window_->history().entry(0), QUrl::fromLocalFile(path(u"img1.png"_s)).toString());
    pressInFocus(Qt::Key_Backspace); // back round to zform.html
    QCOMPARE(window_->cursor().CurrentIndex, 3);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"form"_s, 20000);
}

void tst_MainWindowEngine::typedAddressIsShown()
{
    QComboBox *box = window_->addressBox();
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->setEditText(QString());
    // Space steps to the next picture even in the address box, so the typed text must hold none.
    // The comparison below therefore passes only if the folder's path has no spaces itself.
    QTest::keyClicks(box, path(u"img10.png"_s).remove(u' '));
    QCOMPARE(box->currentText(), path(u"img10.png"_s));
    pressInFocus(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img10.png (60×30)"_s, 20000);
    QTRY_VERIFY(!window_->busyTimer().isActive());
    const QString location = QUrl::fromLocalFile(path(u"img10.png"_s)).toString();
    QCOMPARE(window_->history().entry(0), location);
    // img10.png was already shown by keysTypedInTheViewStillStep, so a repeated address must move
    // to the front and not appear twice.
    QCOMPARE(window_->history().entries().count(location), 1);
    // Typing moved nothing: the cursor still stands on the page it showed last.
    QCOMPARE(window_->cursor().CurrentFile, path(u"zform.html"_s));
}

void tst_MainWindowEngine::typedFolderIsNamedThroughout()
{
    // The spy must exist before the click, or the first caption changes would be missed.
    QSignalSpy titles(window_.get(), &QWidget::windowTitleChanged);
    QComboBox *box = window_->addressBox();
    box->setEditText(folder_.path());
    window_->cboAddress_Click();
    QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(caption().contains(folder_.path()), 20000);
    // The caption goes from "Working..." to the listing's name, never by an
    // empty one, which the window system shows as the program's name.
    QStringList captions;
    for (const QList<QVariant> &title : std::as_const(titles))
        captions.append(title.constFirst().toString());
    QVERIFY2(!captions.contains(QString()), qPrintable(captions.join(u" | "_s)));
}

void tst_MainWindowEngine::deleteInAPageTextFieldEditsIt()
{
    // ShowNextPicture moves on by one before it shows, so index 2 leads to zform.html at 3.
    window_->cursor().CurrentIndex = 2;
    window_->cursor().ShowNextPicture(); // zform.html
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"form"_s, 20000);
    QTRY_VERIFY(!window_->busyTimer().isActive());
    viewFocus()->setFocus();
    QTRY_VERIFY(viewFocus()->hasFocus());
    evaluate(
        u"const f = document.getElementById('field'); f.focus(); f.setSelectionRange(0, 0);"_s);
    // Waits until the page itself reports the field as focused; a Delete sent earlier might not
    // reach the text.
    QTRY_COMPARE(evaluate(u"document.activeElement.id"_s).toString(), u"field"_s);

    pressInFocus(Qt::Key_Delete);
    // With the caret at position 0, Delete takes the "a" of "abc". The file must survive, as the
    // same key outside a text field deletes it.
    QTRY_COMPARE(evaluate(u"document.getElementById('field').value"_s).toString(), u"bc"_s);
    QVERIFY(QFile::exists(path(u"zform.html"_s)));
    QVERIFY(dialogs_.messages.isEmpty());
}

void tst_MainWindowEngine::deleteRemovesTheCursorsFile()
{
    // The previous test left the caret in the page's text field, where Delete edits text and
    // removes no file.
    evaluate(u"document.activeElement.blur()"_s);
    viewFocus()->setFocus();
    window_->cursor().CurrentIndex = 0;
    window_->cursor().ShowNextPicture(); // img2.png
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img2.png (50×30)"_s, 20000);
    pressInFocus(Qt::Key_Delete);
    QVERIFY(!QFile::exists(path(u"img2.png"_s)));
    // The cursor moves on to the file that followed the deleted one, and that file is shown
    // without another key.
    QCOMPARE(window_->cursor().CurrentFile, path(u"img10.png"_s));
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img10.png (60×30)"_s, 20000);
    QVERIFY(dialogs_.messages.isEmpty());
}

void tst_MainWindowEngine::stepsGoOnAfterTheRendererDies()
{
    // Every object in the window passes the key preview, the engine's own
    // among them while it tears down the view of a renderer that died.
    viewFocus()->setFocus();
    QTRY_VERIFY(viewFocus()->hasFocus());
    window_->cursor().CurrentIndex = 0;
    window_->cursor().ShowNextPicture(); // img10.png
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img10.png (60×30)"_s, 20000);
    QTRY_VERIFY(!window_->busyTimer().isActive());

    QWebEnginePage *page = browser()->view()->page();
    // Kept so that the wait below can tell a new render process from the old one. The process id
    // is 0 while there is none, hence the test for a positive value as well.
    const qint64 dead = page->renderProcessPid();
    QVERIFY(killRenderer(page));
    // The picture comes back by itself.
    QTRY_VERIFY_WITH_TIMEOUT(page->renderProcessPid() > 0 && page->renderProcessPid() != dead,
                             20000);
    // The caption already read this before the renderer died, so comparing it would prove nothing;
    // only the page can show that the picture was loaded again.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(u"document.title"_s).toString(), u"img10.png (60×30)"_s,
                              20000);
    viewFocus()->setFocus();
    pressInFocus(Qt::Key_Space);
    QCOMPARE(window_->cursor().CurrentFile, path(u"zform.html"_s));
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"form"_s, 20000);
    QTRY_COMPARE(evaluate(u"document.title"_s).toString(), u"form"_s);
}

bool tst_MainWindowEngine::isPrepared(const QString &name) const
{
    // Asks for a view that holds the file's page ahead of being shown; a null result means there
    // is none yet, so callers poll.
    return preparedView(*browser(), QUrl::fromLocalFile(path(name)).toString()) != nullptr;
}

QStringList tst_MainWindowEngine::captionsOfSpace()
{
    QSignalSpy titles(window_.get(), &QWidget::windowTitleChanged);
    pressInFocus(Qt::Key_Space);
    // The macro leaves its function with a plain return on failure, which a function returning a
    // list cannot contain, so it sits in a lambda of its own. After a timeout the failure is
    // recorded and the captions so far are still returned.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!window_->busyTimer().isActive(), 20000); }();
    QStringList captions;
    for (const QList<QVariant> &arguments : std::as_const(titles)) {
        const QString title = arguments.constFirst().toString();
        // True once a caption other than a leading "Working..." has been kept. The titles
        // "Working...", "p2.png", "Working...", "p2.png", "p2.png (70×20)" thus reduce to
        // "Working...", "p2.png", "p2.png (70×20)".
        const bool named = captions.size() > 1 ||
                           (captions.size() == 1 && captions.constFirst() != u"Working..."_s);
        // On an empty list value(-1) gives an empty string, so the first title needs no case of
        // its own.
        if (!(named && title == u"Working..."_s) && captions.value(captions.size() - 1) != title)
            captions.append(title);
    }
    return captions;
}

void tst_MainWindowEngine::preparedSpaceLooksLikeAnOrdinaryOne()
{
    for (const QString &name : {u"p1.png"_s, u"p2.png"_s, u"p3.png"_s}) {
        QImage picture(70, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(path(name)));
    }
    // The three pictures were saved after the listing was filled, and the search below ends only
    // when it meets p1.png.
    window_->listing().Refresh();
    qint64 first = 0;
    while (window_->listing().List(first) != u"p1.png"_s)
        ++first;
    // With img1.png, img10.png, p1.png, p2.png, p3.png and zform.html listed, first is 2; the
    // cursor goes to 1 so that the next step shows p1.png.
    window_->cursor().CurrentIndex = first - 1;
    viewFocus()->setFocus();
    window_->cursor().ShowNextPicture();
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"p1.png (70×20)"_s, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"p2.png"_s), 20000);

    // A file changed since it was got ready is loaded anew, as if nothing had been.
    QFile changed(path(u"p2.png"_s));
    // ReadWrite keeps the contents, where WriteOnly would empty the picture. Moving the time back
    // a minute makes it differ from that of the save moments ago, even where file times are
    // coarse.
    QVERIFY(changed.open(QIODevice::ReadWrite));
    QVERIFY(changed.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                QFileDevice::FileModificationTime));
    changed.close();
    QWebEngineView *const before = browser()->view();
    QWebEngineView *const ready =
        preparedView(*browser(), QUrl::fromLocalFile(path(u"p2.png"_s)).toString());
    // Without a prepared view the comparison after the step would pass for the wrong reason.
    // Afterwards the pointer is only compared, never followed.
    QVERIFY(ready);
    const QStringList ordinary = captionsOfSpace();
    // Not the view that had got the file ready: a page of its own read it again.
    QVERIFY(browser()->view() != ready);
    QVERIFY(browser()->view() != before);
    QWebEngineView *const shownSecond = browser()->view();
    QCOMPARE(ordinary, (QStringList{u"Working..."_s, u"p2.png"_s, u"p2.png (70×20)"_s}));
    const QString second = QUrl::fromLocalFile(path(u"p2.png"_s)).toString();
    QCOMPARE(window_->addressBox()->currentText(), second);
    QCOMPARE(window_->history().entry(0), second);

    QTRY_VERIFY_WITH_TIMEOUT(isPrepared(u"p3.png"_s), 20000);
    const qsizetype entries = window_->history().entries().size();
    const QStringList prepared = captionsOfSpace();
    QVERIFY(browser()->view() != shownSecond);
    // The same three captions as for the page loaded anew: a prepared page must not skip
    // "Working..." or the bare name.
    QCOMPARE(prepared, (QStringList{u"Working..."_s, u"p3.png"_s, u"p3.png (70×20)"_s}));
    const QString third = QUrl::fromLocalFile(path(u"p3.png"_s)).toString();
    QCOMPARE(window_->addressBox()->currentText(), third);
    QCOMPARE(window_->history().entries().mid(0, 2), (QStringList{third, second}));
    // Getting p3.png ready must leave no trace in the history; showing it adds exactly one entry.
    QCOMPARE(window_->history().entries().size(), entries + 1);
    // The view was swapped during the step, so the focus has to have moved to the new one for the
    // next key to reach it.
    QVERIFY(viewFocus()->hasFocus());
}

LUMORA_ENGINE_TEST_MAIN(tst_MainWindowEngine)
#include "tst_mainwindow_engine.moc"
