/*
 * Drives the main window from inside the process: menu commands are actions found by object name,
 * and keys are events sent to whichever widget has the focus. A command that asks for something
 * has its answer put into dialogs_ first, because the action fires before trigger() returns.
 */
#include "bench/lumorarig.h"

#include "app/frmmain.h"
#include "bench/shownprobe.h"
#include "platform/web/webbrowser.h"
#include "platform/web/webenginebrowser.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWebEngineView>

// The window is given dialogs_ and files_, which are declared before window_ and so are built
// before it and destroyed after it.
LumoraRig::LumoraRig()
    : window_(std::make_unique<frmmain>(
          [](QWidget *parent) { return new WebEngineBrowser(parent); }, dialogs_, files_))
{
}

LumoraRig::~LumoraRig() = default;

QWebEngineView *LumoraRig::view() const
{
    return static_cast<WebEngineBrowser *>(window_->browser())->view();
}

QWidget *LumoraRig::surface() const
{
    return window_->browser()->widget();
}

void LumoraRig::watch(ShownProbe &probe) const
{
    QObject::connect(window_->browser(), &WebBrowser::DownloadComplete, &probe,
                     &ShownProbe::markLoaded);
}

void LumoraRig::start()
{
    window_->start();
}

void LumoraRig::open(const QString &path)
{
    dialogs_.answerOpen(path);
    trigger("mnuFileOpen");
}

void LumoraRig::pressSpace()
{
    press(Qt::Key_Space, QStringLiteral(" "));
}

void LumoraRig::pressBackspace()
{
    press(Qt::Key_Backspace, QStringLiteral("\b"));
}

void LumoraRig::press(Qt::Key key, const QString &text)
{
    // With no focused widget the window itself gets the key. sendEvent() delivers before it
    // returns, so the events can live on the stack.
    QWidget *const target =
        QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void LumoraRig::rename(const QString &name)
{
    dialogs_.answerInput(name);
    trigger("renam");
}

void LumoraRig::deleteShown()
{
    trigger("delt");
}

void LumoraRig::trigger(const char *actionName)
{
    if (auto *action = window_->findChild<QAction *>(QString::fromLatin1(actionName)))
        action->trigger();
}
