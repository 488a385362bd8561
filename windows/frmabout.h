#pragma once

#include "windows/drawingform.h"
#include "windows/sysinfolauncher.h"

#include <QPointer>
#include <QTimer>

class ClickLabel;
class FileProbe;
class MessageSink;
class ProgramStarter;
class QLabel;
class QPushButton;
class QWindow;
class Registry;
class Sleeper;

// The About window: title and credits on a yellow panel, an opening fade and
// brightening text, a swinging "Enjoy !", a button that starts the
// system-information tool and an "Ok" label that fades the window out. The
// fades and the text run to their end inside one event, holding every other
// event back meanwhile.
class frmAbout : public DrawingForm
{
    Q_OBJECT

public:
    struct Services
    {
        Registry &registry;
        const FileProbe &files;
        ProgramStarter &programs;
        MessageSink &messages;
        Sleeper &sleeper;
    };

    static const QString FirstLine;
    static const QString SecondLine;

    // A window of its own, owned by whoever makes it.
    explicit frmAbout(const Services &services);

    // A window that uses the machine's own registry, programs and message box.
    static frmAbout *load();

    void StartSysInfo();

private:
    void createControls();
    void focusWindowChanged(QWindow *focus);

    void Form_Activate();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Label1_Click();
    void cmdSysInfo_Click();

    void activationFade();
    void textAnimation();
    void pause(int milliseconds);

    Sleeper &sleeper_;
    SysInfoLauncher launcher_;

    QWidget *Frame2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QWidget *Frame1 = nullptr;
    ClickLabel *Label1 = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    QLabel *Label2 = nullptr;
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer3;

    // The window that had the focus last; null while the program had none.
    QPointer<QWindow> lastFocus_;
    bool activatedOnce_ = false;
    bool openingFadeDone_ = false;
};
