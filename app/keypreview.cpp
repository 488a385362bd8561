#include "app/keypreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), window_(window), handler_(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    qApp->removeEventFilter(this);
}

qint16 KeyPreview::characterCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return static_cast<qint16>(text.at(0).unicode());
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key that no control takes travels up to the parents; only its first
    // receiver counts, so each key is previewed once. The receiver is only
    // compared, never used: every object in the program passes through here,
    // some of them while they are being destroyed.
    QWidget *const firstReceiver =
        QApplication::focusWidget() ? QApplication::focusWidget() : window_;
    if (watched != firstReceiver || firstReceiver->window() != window_)
        return false;
    const qint16 code = characterCode(static_cast<QKeyEvent *>(event)->text());
    if (code != 0)
        handler_(code);
    return false;
}
