/*
 * Builds the About window and runs its timed show. Once the window is on the screen, Timer2 starts
 * the opening: a fade to black, two lines of brightening text, then the "Ok" label and the button
 * appear. After that Timer1 and Timer3 hand the swing of Label2 back and forth, while a focus
 * change from another window of the program plays the fade again. Two flags decide whether the
 * activation or Timer2 runs the opening fade. A click on Label1 fades to white and closes the
 * window. The services are held by reference and must outlive the window.
 */
#include "windows/frmabout.h"

#include "platform/system/sleeper.h"
#include "platform/ui/companionwindow.h"
#include "platform/ui/designfont.h"
#include "platform/ui/twips.h"
#include "windows/aboutanimation.h"
#include "windows/clicklabel.h"
#include "windows/screencentre.h"
#include "windows/swing.h"
#include "windows/systemaboutservices.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWindow>

using namespace Qt::StringLiterals;

const QString frmAbout::FirstLine = u"This software was written by"_s;
const QString frmAbout::SecondLine = u"The Lumora developers"_s;

namespace {

QWidget *panel(QWidget *parent, const QString &name, const QColor &colour, QRect geometry)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    // Without this a plain child widget leaves its background unpainted, and the palette colour
    // set below would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setGeometry(geometry);
    return widget;
}

QFont namedFont(const QString &family, double points, bool underline = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setUnderline(underline);
    return font;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    // QLabel draws its text in the WindowText role; the other roles of the label's palette stay as
    // they were.
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// lastFocus_ starts as the window that has the focus now, so that a move of the focus from that
// window to this one already counts as coming from the program itself.
frmAbout::frmAbout(const Services &services)
    : sleeper_(services.sleeper),
      launcher_(services.registry, services.files, services.programs, services.messages),
      lastFocus_(QGuiApplication::focusWindow())
{
    setObjectName(u"frmAbout"_s);
    CompanionWindow::prepare(this);
    // close() also deletes the window, so it has to be created with new and must not be used after
    // it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixels(7065), Twips::toPixels(5580));
    setBackColor(QColor(192, 192, 255));
    // The controls come before the font, because the fitting test below measures Label4 and
    // cmdSysInfo at their final sizes.
    createControls();
    // The credits and the button's caption must stand whole in their places.
    setFont(DesignFont::fitted([this](const QFont &font) {
        const QFontMetrics metrics(font);
        const QRect credits(QPoint(), Label4->size());
        // The caption may use the button's width less the style's margin on both sides: a width of
        // 89 with a margin of 6 leaves 77 pixels.
        const int captionRoom =
            cmdSysInfo->width() -
            2 * style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, cmdSysInfo);
        return metrics.boundingRect(credits, int(Label4->alignment()) | Qt::TextWordWrap,
                                    Label4->text())
                       .height() <= credits.height() &&
               metrics.horizontalAdvance(cmdSysInfo->text()) <= captionRoom;
    }));

    Timer1.setInterval(150);
    Timer2.setInterval(1);
    Timer3.setInterval(150);
    connect(&Timer1, &QTimer::timeout, this, &frmAbout::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &frmAbout::Timer2_Timer);
    connect(&Timer3, &QTimer::timeout, this, &frmAbout::Timer3_Timer);
    // The text is timed from the moment the window is on the screen, so that
    // none of it is drawn on a window that cannot be seen yet.
    connect(this, &DrawingForm::shownOnScreen, &Timer2, qOverload<>(&QTimer::start));
    // Naming this window as the receiver ends the connection when the window is destroyed,
    // although the application object lives on.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &frmAbout::focusWindowChanged);

    centreOnScreen(this);
}

frmAbout *frmAbout::load()
{
    // The services must exist first, since the window's constructor takes references to them.
    // Making them a child of the window afterwards ties their lifetime to it: children are deleted
    // in the base class destructor, after the members of frmAbout that refer to them have gone.
    auto *system = new SystemAboutServices;
    auto *about = new frmAbout(system->services());
    system->setParent(about);
    system->setMessageParent(about);
    return about;
}

void frmAbout::createControls()
{
    Frame2 = panel(this, u"Frame2"_s, QColor(252, 221, 116), Twips::toPixels(600, 480, 5775, 2415));
    Frame2->setToolTip(u"Click OK to Exit"_s);

    Label3 = new QLabel(u"Lumora"_s, Frame2);
    Label3->setObjectName(u"Label3"_s);
    Label3->setFont(namedFont(u"Microsoft Sans Serif"_s, 12, true));
    Label3->setGeometry(Twips::toPixels(2280, 480, 1095, 375));

    Label4 = new QLabel(u"Lumora was written by the Lumora developers of the Lumora project. "
                        u"The Lumora developers designed this window. This is a free software."_s,
                        Frame2);
    Label4->setObjectName(u"Label4"_s);
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label4->setWordWrap(true);
    Label4->setGeometry(Twips::toPixels(720, 1080, 4215, 975));

    Frame1 = panel(this, u"Frame1"_s, QColor(255, 128, 0), Twips::toPixels(120, 4440, 6735, 135));

    Label1 = new ClickLabel(u"Ok"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setFont(namedFont(u"Comic Sans MS"_s, 20.25));
    setTextColour(Label1, QColor(255, 255, 255));
    Label1->setToolTip(u"Click to Exit"_s);
    Label1->setGeometry(Twips::toPixels(5760, 3120, 735, 615));
    // Hidden explicitly, so that showing the window does not show the label too; Timer2_Timer
    // shows it once the text has been drawn.
    Label1->hide();
    connect(Label1, &ClickLabel::clicked, this, &frmAbout::Label1_Click);

    cmdSysInfo = new QPushButton(u"System Info"_s, this);
    cmdSysInfo->setObjectName(u"cmdSysInfo"_s);
    cmdSysInfo->setGeometry(Twips::toPixels(5520, 3840, 1335, 375));
    cmdSysInfo->hide();
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    Label2 = new QLabel(u"Enjoy !"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setFont(namedFont(u"Comic Sans MS"_s, 18));
    setTextColour(Label2, QColor(252, 221, 116));
    Label2->move(Twips::toPixels(5400), Twips::toPixels(4800));
    // The size is taken from the text and the font, so both must be set before this.
    Label2->adjustSize();
}

void frmAbout::StartSysInfo()
{
    launcher_.StartSysInfo();
}

void frmAbout::focusWindowChanged(QWindow *focus)
{
    // Only a change from another window of the program counts: coming back
    // from another application leaves the window as it is.
    const bool fromOwnWindow = !lastFocus_.isNull();
    // The old value has been tested above and must not be overwritten earlier. The QPointer also
    // becomes null when the window it points to is destroyed, which then counts as coming from
    // outside.
    lastFocus_ = focus;
    // The null test matters because windowHandle() is null too until the native window exists, and
    // two nulls would compare equal.
    if (focus && focus == windowHandle() && fromOwnWindow)
        Form_Activate();
}

void frmAbout::Form_Activate()
{
    // The first activation belongs to the opening, whose fade the text's
    // timer runs when the activation is late, or never comes.
    if (!activatedOnce_) {
        activatedOnce_ = true;
        // If the window is on the screen but Timer2 has not fired yet, the first activation goes
        // on to the fade and Timer2 skips its own. If Timer2 came first, or the window is not yet
        // visible, nothing happens here. Later activations fade every time.
        if (openingFadeDone_ || !isOnScreen())
            return;
    }
    activationFade();
    openingFadeDone_ = true;
}

// Runs the whole opening within one timer event: the fade if no activation has done it, the text,
// the hidden controls and the start of the swing.
void frmAbout::Timer2_Timer()
{
    if (!openingFadeDone_) {
        activationFade();
        openingFadeDone_ = true;
    }
    textAnimation();
    Label1->show();
    cmdSysInfo->show();
    Timer1.start();
    // A QTimer repeats until it is stopped; left running, this one would play the text again and
    // again.
    Timer2.stop();
}

// Moves Label2 one step to the left. Once Swing reports a turn, this timer stops and Timer3
// carries on from the place reached; Timer3_Timer does the same the other way.
void frmAbout::Timer1_Timer()
{
    const Swing::Step step = Swing::tick(Label2->x(), Swing::Direction::Left);
    Label2->move(step.left, Label2->y());
    if (step.next == Swing::Direction::Right) {
        Timer1.stop();
        Timer3.start();
    }
}

void frmAbout::Timer3_Timer()
{
    const Swing::Step step = Swing::tick(Label2->x(), Swing::Direction::Right);
    Label2->move(step.left, Label2->y());
    if (step.next == Swing::Direction::Left) {
        Timer3.stop();
        Timer1.start();
    }
}

void frmAbout::Label1_Click()
{
    Label1->hide();
    Label2->hide();
    // 256 steps from black to white with a pause of 1 ms each, so closing takes at least about a
    // quarter of a second.
    for (int v = 0; v <= 255; ++v) {
        setBackColor(QColor(v, v, v));
        pause(1);
    }
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::activationFade()
{
    // 201 steps from light grey down to black, which is the background textAnimation then draws
    // on.
    for (int v = 200; v >= 0; --v) {
        setBackColor(QColor(v, v, v));
        pause(1);
    }
}

void frmAbout::textAnimation()
{
    // The scale and the font size are set before the loop, because the widths and heights read
    // there depend on them.
    setScaleMode(ScaleMode::Pixels);
    setBackColor(Qt::black);
    setFontSize(15);
    for (int v = AboutAnimation::FirstStep; v <= AboutAnimation::LastStep; ++v) {
        setForeColor(AboutAnimation::textColour(v));
        // Both lines are placed anew in each step from the current size of the drawing area and
        // the measured text; only the colour depends on v.
        const AboutAnimation::LinePlacement place = AboutAnimation::placeLines(
            QSizeF(scaleWidth(), scaleHeight()), QSizeF(textWidth(FirstLine), lineHeight()),
            QSizeF(textWidth(SecondLine), lineHeight()));
        setCurrentPosition(place.first);
        print(FirstLine);
        setCurrentPosition(place.second);
        print(SecondLine);
        // The loop does not return to the event loop between steps, so each step has to ask for
        // its own redraw to become visible.
        refresh();
        pause(2);
    }
}

void frmAbout::pause(int milliseconds)
{
    sleeper_.sleep(std::chrono::milliseconds(milliseconds));
}
