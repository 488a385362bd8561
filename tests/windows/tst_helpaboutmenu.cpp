#include "app/frmmain.h"
#include "fakebrowser.h"
#include "fakedialogs.h"
#include "platform/fileservice.h"
#include "windows/frmabout.h"
#include "windows/frmhlp.h"

#include <QAction>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

// The Help menu of the main window and its closing.
class tst_HelpAboutMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachWindowExistsOnce();
    void closingTheMainWindowClosesBoth();

private:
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
    for (int time = 0; time < 3; ++time) {
        trigger(window, u"mnuHelpContents"_s);
        trigger(window, u"mnuHelpAbout"_s);
    }
    const QList<frmhlp *> helps = window.findChildren<frmhlp *>();
    const QList<frmAbout *> abouts = window.findChildren<frmAbout *>();
    QCOMPARE(helps.size(), 1);
    QCOMPARE(abouts.size(), 1);
    QVERIFY(helps.first()->isVisible());
    QVERIFY(abouts.first()->isVisible());

    // After OK a new help window is made on the next opening.
    QPointer<frmhlp> first = helps.first();
    first->close();
    QTRY_VERIFY(first.isNull());
    trigger(window, u"mnuHelpContents"_s);
    QCOMPARE(window.findChildren<frmhlp *>().size(), 1);
}

void tst_HelpAboutMenu::closingTheMainWindowClosesBoth()
{
    FakeDialogs dialogs;
    FileService files;
    frmmain window([](QWidget *parent) { return new FakeBrowser(parent); }, dialogs, files);
    window.show();
    trigger(window, u"mnuHelpContents"_s);
    trigger(window, u"mnuHelpAbout"_s);
    QPointer<frmhlp> help = window.findChild<frmhlp *>();
    QPointer<frmAbout> about = window.findChild<frmAbout *>();

    trigger(window, u"mnuFileExit"_s);
    QVERIFY(!window.isVisible());
    QVERIFY(!help->isVisible());
    QVERIFY(!about->isVisible());
    QTRY_VERIFY(help.isNull() && about.isNull());
}

QTEST_MAIN(tst_HelpAboutMenu)
#include "tst_helpaboutmenu.moc"
