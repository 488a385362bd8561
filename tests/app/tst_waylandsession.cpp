#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "platform/web/webenginebrowser.h"
#include "support/enginetestmain.h"
#include "support/fakedialogs.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

// The real main window over the real web view as a client of a Wayland
// compositor: it shows maximised, steps through a folder, opens the Help and
// About windows and closes. Run by under-weston; anything that only works
// on X11 fails here.
class tst_WaylandSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void showsMaximised();
    void stepsThroughTheFolder();
    void opensHelpAndAbout();
    void closes();

private:
    QString path(const QString &name) const { return folder_.path() + u'/' + name; }
    QString caption() const { return window_->windowTitle(); }
    // The compositor has no keyboard to give a focus; the key goes to the window.
    void press(Qt::Key key) { QTest::keyClick(window_.get(), key); }

    QTemporaryDir folder_;
    QString previousFolder_;
    FakeDialogs dialogs_;
    FileService files_;
    std::unique_ptr<frmmain> window_;
};

void tst_WaylandSession::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"wayland"_s);
    const QList<QPair<QString, QSize>> pictures{
        {u"img1.png"_s, {40, 30}}, {u"img2.png"_s, {50, 30}}, {u"img10.png"_s, {60, 30}}};
    for (const auto &[name, size] : pictures) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(path(name)));
    }
    previousFolder_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder_.path()));
    window_ = std::make_unique<frmmain>(
        [](QWidget *parent) { return new WebEngineBrowser(parent); }, dialogs_, files_);
    window_->start();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void tst_WaylandSession::cleanupTestCase()
{
    window_.reset();
    QDir::setCurrent(previousFolder_);
}

void tst_WaylandSession::showsMaximised()
{
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"about:blank"_s, 20000);
    // The state comes from the compositor's answer to the request; a Wayland
    // screen has no work area to compare the size with.
    QTRY_VERIFY(window_->isMaximized());
}

void tst_WaylandSession::stepsThroughTheFolder()
{
    press(Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img2.png (50×30)"_s, 20000);
    press(Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img10.png (60×30)"_s, 20000);
    press(Qt::Key_Space); // wraps round to the first
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img1.png (40×30)"_s, 20000);
    press(Qt::Key_Backspace); // and back round to the last
    QTRY_COMPARE_WITH_TIMEOUT(caption(), u"img10.png (60×30)"_s, 20000);
    QTRY_VERIFY(!window_->busyTimer().isActive());
    QVERIFY(window_->isMaximized());
    QVERIFY(dialogs_.messages.isEmpty());
}

void tst_WaylandSession::opensHelpAndAbout()
{
    const QList<QPair<QString, QString>> entries{{u"mnuHelpContents"_s, u"frmhlp"_s},
                                                 {u"mnuHelpAbout"_s, u"frmAbout"_s}};
    for (const auto &[entry, kind] : entries) {
        window_->findChild<QAction *>(entry)->trigger();
        QWidget *opened = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == kind && widget->isVisible())
                opened = widget;
        }
        QVERIFY2(opened, qPrintable(kind));
        QVERIFY(QTest::qWaitForWindowExposed(opened));
    }
}

void tst_WaylandSession::closes()
{
    QPointer<frmmain> window = window_.get();
    QVERIFY(window_->close());
    QTRY_VERIFY(!window_->isVisible());
    const auto stillShown = [] {
        int shown = 0;
        for (const QWidget *widget : QApplication::topLevelWidgets())
            shown += widget->isVisible() ? 1 : 0;
        return shown;
    };
    QTRY_COMPARE(stillShown(), 0);
}

LUMORA_ENGINE_TEST_MAIN(tst_WaylandSession)

#include "tst_waylandsession.moc"
