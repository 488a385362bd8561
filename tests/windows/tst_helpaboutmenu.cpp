/*
 * Opens the Help and About windows through the main window's own menu actions and follows them
 * until they close. Each test builds a main window over fakes, triggers actions by object name and
 * finds the opened windows among the application's top-level widgets, as it has no other handle on
 * them. QPointer then tells a hidden window from a deleted one. Checks that depend on focus or
 * delayed deletion wait in QTRY macros, which keep the event loop running; the others must hold as
 * soon as the call returns.
 */
#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "support/fakebrowser.h"
#include "support/fakedialogs.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// The open windows of one kind, by their name, wherever they stand.
QList<QWidget *> openWindows(const QString &name)
{
    QList<QWidget *> found;
    // The list also holds hidden top-level widgets, so a window that was closed but not yet
    // deleted is sorted out by the visibility test.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            found.append(widget);
    return found;
}

} // namespace

// The Help menu of the main window and its closing.
class tst_HelpAboutMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachWindowExistsOnce();
    void windowsStandBesideTheMainWindow_data();
    void windowsStandBesideTheMainWindow();
    void closingTheMainWindowClosesBoth();
    void deletingTheMainWindowDeletesBoth();

private:
    // The name must belong to an action below the window, as the result of findChild is used
    // untested.
    static void trigger(frmmain &window, const QString &name)
    {
        window.findChild<QAction *>(name)->trigger();
    }
};

void tst_HelpAboutMenu::eachWindowExistsOnce()
{
    FakeDialogs dialogs;
    FileService files;
    frmmain window([](QWidget *parent) { return new FakeBrowser(parent); }, dialogs, files);
    window.show();
    // Repeated openings must reuse the window: three rounds still leave one of each kind, not
    // three.
    for (int time = 0; time < 3; ++time) {
        trigger(window, u"mnuHelpContents"_s);
        trigger(window, u"mnuHelpAbout"_s);
    }
    QCOMPARE(openWindows(u"frmhlp"_s).size(), 1);
    QCOMPARE(openWindows(u"frmAbout"_s).size(), 1);

    // After OK a new help window is made on the next opening.
    QPointer<QWidget> first = openWindows(u"frmhlp"_s).constFirst();
    first->close();
    // Waits for deletion, not just hiding, so the next opening cannot simply show the old window
    // again.
    QTRY_VERIFY(first.isNull());
    trigger(window, u"mnuHelpContents"_s);
    QCOMPARE(openWindows(u"frmhlp"_s).size(), 1);
}

void tst_HelpAboutMenu::windowsStandBesideTheMainWindow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("kind");
    QTest::newRow("Help, Contents") << u"mnuHelpContents"_s << u"frmhlp"_s;
    QTest::newRow("Help, About") << u"mnuHelpAbout"_s << u"frmAbout"_s;
}

void tst_HelpAboutMenu::windowsStandBesideTheMainWindow()
{
    QFETCH(QString, entry);
    QFETCH(QString, kind);
    // Declared before the window, so both fakes are destroyed after it.
    FakeDialogs dialogs;
    FileService files;
    frmmain window([](QWidget *parent) { return new FakeBrowser(parent); }, dialogs, files);
    window.show();
    trigger(window, entry);
    QCOMPARE(openWindows(kind).size(), 1);
    const QPointer<QWidget> opened = openWindows(kind).constFirst();
    QTRY_COMPARE(QGuiApplication::focusWindow(), opened->windowHandle());

    // A borderless window of its own, not a tool window held above the main window.
    QCOMPARE(opened->parentWidget(), nullptr);
    QCOMPARE(opened->windowType(), Qt::Window);
    QVERIFY(opened->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!opened->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(opened->windowHandle()->transientParent(), nullptr);

    // Once the main window has come to the front, the menu brings the same window back.
    window.activateWindow();
    // Without this wait the focus could still be on the opened window, and the last focus check
    // would pass even if the menu did nothing.
    QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
    trigger(window, entry);
    QTRY_COMPARE(QGuiApplication::focusWindow(), opened->windowHandle());
    QCOMPARE(openWindows(kind), QList<QWidget *>{opened.data()});
}

void tst_HelpAboutMenu::closingTheMainWindowClosesBoth()
{
    FakeDialogs dialogs;
    FileService files;
    frmmain window([](QWidget *parent) { return new FakeBrowser(parent); }, dialogs, files);
    window.show();
    trigger(window, u"mnuHelpContents"_s);
    trigger(window, u"mnuHelpAbout"_s);
    // value(0) gives a null pointer for an empty list, so a window that did not open fails the
    // check below.
    QPointer<QWidget> help = openWindows(u"frmhlp"_s).value(0);
    QPointer<QWidget> about = openWindows(u"frmAbout"_s).value(0);
    QVERIFY(help && about);

    trigger(window, u"mnuFileExit"_s);
    QVERIFY(!window.isVisible());
    QVERIFY(!help->isVisible());
    QVERIFY(!about->isVisible());
    // Both are hidden at once, but their deletion may need a turn of the event loop.
    QTRY_VERIFY(help.isNull() && about.isNull());
}

void tst_HelpAboutMenu::deletingTheMainWindowDeletesBoth()
{
    FakeDialogs dialogs;
    FileService files;
    // Made on the heap so that the test picks the moment of deletion. The checks after it do not
    // wait, so both windows must be gone when delete returns.
    auto *window =
        new frmmain([](QWidget *parent) { return new FakeBrowser(parent); }, dialogs, files);
    window->show();
    trigger(*window, u"mnuHelpContents"_s);
    trigger(*window, u"mnuHelpAbout"_s);
    QPointer<QWidget> help = openWindows(u"frmhlp"_s).value(0);
    QPointer<QWidget> about = openWindows(u"frmAbout"_s).value(0);
    QVERIFY(help && about);
    delete window;
    QVERIFY(help.isNull());
    QVERIFY(about.isNull());
}

QTEST_MAIN(tst_HelpAboutMenu)
#include "tst_helpaboutmenu.moc"
