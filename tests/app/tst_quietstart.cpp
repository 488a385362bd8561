#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "platform/system/quietterminal.h"
#include "platform/web/enginesetup.h"
#include "platform/web/webenginebrowser.h"
#include "support/fakedialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Sends everything the process and its engine processes write to the terminal
// into a file for as long as it lives.
class TerminalCapture
{
public:
    TerminalCapture()
    {
        file_.open();
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDOUT_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~TerminalCapture() { restore(); }
    TerminalCapture(const TerminalCapture &) = delete;
    TerminalCapture &operator=(const TerminalCapture &) = delete;

    QByteArray finish()
    {
        restore();
        QFile written(file_.fileName());
        return written.open(QIODevice::ReadOnly) ? written.readAll() : "(capture lost)";
    }

private:
    void restore()
    {
        if (savedOut_ < 0)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }

    QTemporaryFile file_;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

} // namespace

// The program's own start-up, a picture shown and the window closed, with the
// terminal watched throughout.
class tst_QuietStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startupNotes_data();
    void startupNotes();
    void startAndCloseWriteOnlyWhatIsAskedFor();
};

void tst_QuietStart::initTestCase()
{
    // In front of the test logger, which replaced the handler main() installed.
    QuietTerminal::install();
}

void tst_QuietStart::startupNotes_data()
{
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("quiet");

    QTest::newRow("runtime folder") << "default"_ba
                                    << u"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
                                       u"'/tmp/runtime-root'"_s
                                    << true;
    QTest::newRow("sandbox") << "default"_ba << u"Sandboxing disabled by user."_s << true;
    QTest::newRow("same text, other category")
        << "qt.qpa.xcb"_ba << u"Sandboxing disabled by user."_s << false;
    QTest::newRow("a fault") << "default"_ba << u"QObject::connect: No such signal QTimer::tick()"_s
                             << false;
    QTest::newRow("note text inside a fault")
        << "default"_ba << u"Could not open: QStandardPaths: XDG_RUNTIME_DIR not set"_s << false;
}

void tst_QuietStart::startupNotes()
{
    QFETCH(QByteArray, category);
    QFETCH(QString, message);
    QFETCH(bool, quiet);
    QCOMPARE(QuietTerminal::isStartupNote(category.constData(), message), quiet);
}

void tst_QuietStart::startAndCloseWriteOnlyWhatIsAskedFor()
{
    QTemporaryDir folder;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(folder.filePath(u"img1.png"_s)));
    const QString previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));

    TerminalCapture capture;
    FakeDialogs dialogs;
    FileService files;
    auto window = std::make_unique<frmmain>(
        [](QWidget *parent) { return new WebEngineBrowser(parent); }, dialogs, files);
    window->start();
    const bool startedBlank =
        QTest::qWaitFor([&] { return window->windowTitle() == u"about:blank"_s; }, 20000);
    window->cursor().ShowNextPicture();
    const bool shownPicture =
        QTest::qWaitFor([&] { return window->windowTitle() == u"img1.png (40×30)"_s; }, 20000);
    window->close();
    window.reset();
    QTest::qWait(200); // the engine's processes go down and may still write
    const QByteArray written = capture.finish();
    QDir::setCurrent(previousFolder);

    QVERIFY(startedBlank);
    QVERIFY(shownPicture);
    // Nothing draws through OpenGL, so the start made no context: on X11 it
    // would have started the graphics driver.
    const QOpenGLContext *const shared = QOpenGLContext::globalShareContext();
    QVERIFY(!shared || !shared->isValid());
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
        QVERIFY2(written.isEmpty(), written.constData());
    } else {
        // Whoever asks for the engine's categories still gets them.
        QVERIFY2(written.contains("qt.webenginecontext"), written.constData());
        // The views are composed in software, which the engine notes as the
        // toolkit's scene graph not being the one it draws with the GPU for.
        QVERIFY2(written.contains("Using Supported QSG Backend: no"), written.constData());
    }
}

int main(int argc, char *argv[])
{
    QuietTerminal::install();
    EngineSetup::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Lumora"_s);
    tst_QuietStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quietstart.moc"
