/*
 * Drives the main window's File menu against a real temporary folder, with fakes in place of the
 * dialogs and the browser view. init() and cleanup() give each test its own folder, window and
 * emptied fakes. A test stores the answer a dialog is to give, triggers a menu action by its
 * object name, and then compares the title, address box, cursor, view requests and disk, since
 * these do not all change together.
 */
#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "support/fakebrowser.h"
#include "support/fakedialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The File menu of the main window reaching the file commands, and what the
// window shows afterwards.
class tst_FileMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openShowsAHiddenFileThroughTheAddressBox();
    void renameWritesOnlyTheCaption();
    void printShowsThePrinterDialog();

private:
    QString path(const QString &name) const { return dir_->path() + u'/' + name; }
    void trigger(const char *name) const
    {
        window_->findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    FakeDialogs dialogs_;
    FileService files_;
    FakeBrowser *view_ = nullptr;
    // Declared last so that it is destroyed first: it goes on using dialogs_, whose answers the
    // tests set after building it.
    std::unique_ptr<frmmain> window_;
};

void tst_FileMenu::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    for (const QString &name : {u"a.png"_s, u"b.png"_s, u".hidden.png"_s}) {
        QFile file(dir_->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    // Assigning a new value drops the counts and answers of the test before.
    dialogs_ = FakeDialogs();
    window_ = std::make_unique<frmmain>(
        [this](QWidget *parent) { return view_ = new FakeBrowser(parent); }, dialogs_, files_);
}

void tst_FileMenu::cleanup()
{
    window_.reset();
    dir_.reset();
}

void tst_FileMenu::openShowsAHiddenFileThroughTheAddressBox()
{
    dialogs_.openAnswer = path(u".hidden.png"_s);
    trigger("mnuFileOpen");
    QCOMPARE(dialogs_.openCount, 1);
    QCOMPARE(window_->addressBox()->currentText(), path(u".hidden.png"_s));
    QCOMPARE(view_->requests, QStringList{path(u".hidden.png"_s)});
    QCOMPARE(window_->listing().Path(), dir_->path());
    QCOMPARE(window_->cursor().CurrentIndex, 0);
    QVERIFY(window_->busyTimer().isActive());

    // The hidden file is not in the listing, so the cursor stayed at 0, which is a.png; one step
    // forward gives 1, b.png.
    window_->Form_KeyPress(32);
    QCOMPARE(window_->addressBox()->currentText(), path(u"b.png"_s));
}

void tst_FileMenu::renameWritesOnlyTheCaption()
{
    dialogs_.openAnswer = path(u"a.png"_s);
    trigger("mnuFileOpen");
    view_->complete(path(u"a.png"_s), u"a.png"_s);
    dialogs_.inputAnswer = u"c"_s;

    window_->RenameCurrentPicture();
    QCOMPARE(dialogs_.prompts, QStringList{u"enter the name"_s});
    QVERIFY(dialogs_.messages.isEmpty());
    // The last four characters of a.png, its .png, are put behind the answer c.
    QCOMPARE(window_->windowTitle(), path(u"c.png"_s));
    QCOMPARE(window_->cursor().CurrentFile, path(u"c.png"_s));
    // The view and the address box still show the old path.
    QCOMPARE(window_->addressBox()->currentText(), path(u"a.png"_s));
    QCOMPARE(view_->requests, QStringList{path(u"a.png"_s)});
    QVERIFY(QFile::exists(path(u"c.png"_s)));
    QVERIFY(!QFile::exists(path(u"a.png"_s)));

    // The menu entry runs the same procedure.
    dialogs_.inputAnswer = u"d"_s;
    // This starts from c.png, the cursor's file, not from the a.png in the address box, which no
    // longer exists.
    trigger("renam");
    QCOMPARE(window_->windowTitle(), path(u"d.png"_s));
}

void tst_FileMenu::printShowsThePrinterDialog()
{
    const QString title = window_->windowTitle();
    trigger("mnuFilePageSetup");
    QCOMPARE(dialogs_.printerCount, 1);
    QCOMPARE(window_->windowTitle(), title);
    QVERIFY(view_->requests.isEmpty());
    QVERIFY(dialogs_.messages.isEmpty());
}

QTEST_MAIN(tst_FileMenu)
#include "tst_filemenu.moc"
