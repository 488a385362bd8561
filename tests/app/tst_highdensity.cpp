#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "platform/system/sleeper.h"
#include "platform/ui/twips.h"
#include "support/fakebrowser.h"
#include "support/fakedialogs.h"
#include "windows/aboutanimation.h"
#include "windows/drawingform.h"
#include "windows/fakeregistry.h"
#include "windows/frmabout.h"
#include "windows/frmhlp.h"
#include "windows/launcherfakes.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QWindow>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal Density = 2;

class NoSleeper final : public Sleeper
{
public:
    void sleep(std::chrono::milliseconds) override {}
};

// What the screen shows of a part of a window, in the screen's own pixels.
QImage onScreen(QWidget *window, QRect area)
{
    QImage shown =
        window->screen()
            ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(Density);
    return shown;
}

// A widget as its own painting draws it on an image of the screen's density.
QImage painted(QWidget *widget)
{
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(Density);
    return image;
}

// Keeps both images beside the test's run for whoever looks into a failure.
bool same(const QImage &shown, const QImage &expected, const QString &name)
{
    if (shown == expected)
        return true;
    shown.save(u"%1-shown.png"_s.arg(name));
    expected.save(u"%1-expected.png"_s.arg(name));
    return false;
}

} // namespace

// On a screen of two device pixels to the device-independent pixel, the
// windows keep their designed sizes in device-independent pixels, fill twice
// as many device pixels, and draw their controls and text at the screen's
// resolution: neither drawn at one pixel and blown up, blurred, nor cut.
// Run by under-x11 with QT_SCALE_FACTOR=2, where the screen's grab gives
// device pixels.
class tst_HighDensity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mainWindowKeepsItsLayout();
    void helpWindowKeepsItsDesign();
    void aboutWindowKeepsItsDesign();
    void drawnTextUsesEveryDevicePixel_data();
    void drawnTextUsesEveryDevicePixel();

private:
    FakeRegistry registry_;
    FakeFiles files_;
    FakeStarter programs_;
    FakeMessages messages_;
    NoSleeper sleeper_;
};

void tst_HighDensity::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), Density);
}

void tst_HighDensity::mainWindowKeepsItsLayout()
{
    FakeDialogs dialogs;
    FileService files;
    FakeBrowser *view = nullptr;
    frmmain window([&view](QWidget *parent) { return view = new FakeBrowser(parent); }, dialogs,
                   files);
    window.start();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showNormal();
    QTRY_VERIFY(!window.isMaximized());
    const QWidget *inner = window.centralWidget();
    QTRY_COMPARE(inner->size(), QSize(Twips::toPixels(4680), Twips::toPixels(3195)));

    // The layout rule's sizes, in device-independent pixels as at one to one.
    QCOMPARE(window.addressBox()->geometry(), Twips::toPixels(720, 0, 4680 - 1000, 315));
    QCOMPARE(view->widget()->geometry(), Twips::toPixels(0, 360, 4680, 3195 - 315));
    // The label's text stands whole in front of the address box.
    const auto *label = window.findChild<QLabel *>(u"lblAddress"_s);
    QVERIFY(label->x() + QFontMetrics(label->font()).horizontalAdvance(u"Address:"_s) <=
            window.addressBox()->x());

    // The window covers twice as many device pixels each way, menu bar included.
    QCOMPARE(onScreen(&window, window.rect()).size(), window.size() * Density);
    const QImage menus = onScreen(&window, window.menuBar()->geometry());
    QVERIFY(same(menus, painted(window.menuBar()), u"menubar"_s));
}

void tst_HighDensity::helpWindowKeepsItsDesign()
{
    QPointer<frmhlp> help = new frmhlp;
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->size(), QSize(395, 197));
    auto *text = help->findChild<QPlainTextEdit *>(u"Text1"_s);
    QCOMPARE(text->geometry(), QRect(8, 8, 393, 177));
    QCOMPARE(help->findChild<QPushButton *>(u"Command1"_s)->geometry(), QRect(216, 128, 121, 41));

    // The last line of the text stands whole within the box at this density too.
    QTextCursor last(text->document());
    last.movePosition(QTextCursor::End);
    last.movePosition(QTextCursor::PreviousBlock);
    QVERIFY(text->cursorRect(last).bottom() < text->viewport()->height());

    QTRY_VERIFY(same(onScreen(help, help->rect()), painted(help), u"help"_s));
    QCOMPARE(onScreen(help, help->rect()).size(), help->size() * Density);
    help->close();
    QTRY_VERIFY(help.isNull());
}

void tst_HighDensity::aboutWindowKeepsItsDesign()
{
    QPointer<frmAbout> about = new frmAbout({registry_, files_, programs_, messages_, sleeper_});
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QCOMPARE(about->size(), QSize(471, 372));
    const auto *credits = about->findChild<QLabel *>(u"Label4"_s);
    QCOMPARE(credits->geometry(), Twips::toPixels(720, 1080, 4215, 975));
    QVERIFY(credits->heightForWidth(credits->width()) <= credits->height());
    auto *button = about->findChild<QPushButton *>(u"cmdSysInfo"_s);
    QTRY_VERIFY(button->isVisible());
    QCOMPARE(button->geometry(), Twips::toPixels(5520, 3840, 1335, 375));

    // The opening's two lines, as they stand once the text has brightened:
    // the same lines drawn straight onto an image of the screen's density.
    const QRect linesArea(20, 200, 330, 90);
    QImage expected(linesArea.size() * Density, QImage::Format_RGB32);
    expected.setDevicePixelRatio(Density);
    expected.fill(Qt::black);
    QFont font = QApplication::font();
    font.setPointSizeF(15);
    const QFontMetricsF metrics(font);
    const auto place = AboutAnimation::placeLines(
        about->size(), {metrics.horizontalAdvance(frmAbout::FirstLine), metrics.height()},
        {metrics.horizontalAdvance(frmAbout::SecondLine), metrics.height()});
    {
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 128));
        const QPointF baseline = QPointF(0, metrics.ascent()) - QPointF(linesArea.topLeft());
        painter.drawText(place.first + baseline, frmAbout::FirstLine);
        painter.drawText(place.second + baseline, frmAbout::SecondLine);
    }
    QVERIFY(same(onScreen(about, linesArea), expected, u"about-lines"_s));

    // The panel with its title and credits, as its own painting draws it.
    auto *panel = about->findChild<QWidget *>(u"Frame2"_s);
    QVERIFY(same(onScreen(about, panel->geometry()), painted(panel), u"about-panel"_s));
    about->close();
}

void tst_HighDensity::drawnTextUsesEveryDevicePixel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("whole pixels") << u"Enjoy !"_s << 15.0 << QPointF(12, 9);
    // Half a device-independent pixel is a whole device pixel here.
    QTest::newRow("half a pixel") << u"Lumora"_s << 9.75 << QPointF(20.5, 14.5);
}

void tst_HighDensity::drawnTextUsesEveryDevicePixel()
{
    QFETCH(QString, text);
    QFETCH(double, points);
    QFETCH(QPointF, position);
    const QSize size(160, 50);

    DrawingForm form(nullptr, Qt::FramelessWindowHint);
    form.resize(size);
    form.setScaleMode(DrawingForm::ScaleMode::Pixels);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setBackColor(Qt::black);
    form.setForeColor(QColor(255, 255, 128));
    form.setFontSize(points);
    form.setCurrentPosition(position);
    form.print(text);
    form.refresh();
    const QImage shown = onScreen(&form, form.rect());

    QImage expected(size * Density, QImage::Format_RGB32);
    expected.setDevicePixelRatio(Density);
    expected.fill(Qt::black);
    QFont font = form.font();
    font.setPointSizeF(points);
    {
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 128));
        painter.drawText(position + QPointF(0, QFontMetricsF(font).ascent()), text);
    }
    QVERIFY(same(shown, expected, u"drawn"_s));
}

QTEST_MAIN(tst_HighDensity)
#include "tst_highdensity.moc"
