/*
 * Filters key events and turns plain Space and Ctrl+O into the two callbacks; other events pass on
 * untouched.
 */
#include "bench/servedkeys.h"

#include <QKeyEvent>

ServedKeys::ServedKeys(std::function<void()> next, std::function<void()> open, QObject *parent)
    : QObject(parent), next_(std::move(next)), open_(std::move(open))
{
}

bool ServedKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Modifiers must match exactly, so Shift+Space passes through.
    const bool space = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
    const bool open = key->key() == Qt::Key_O && key->modifiers() == Qt::ControlModifier;
    if (!space && !open)
        return QObject::eventFilter(watched, event);
    // Qt sends ShortcutOverride before the KeyPress; both are taken, but acting on one alone keeps
    // a key from counting twice.
    if (event->type() == QEvent::KeyPress)
        (space ? next_ : open_)();
    // Taken here, so that neither the engine nor a parent widget sees it.
    event->accept();
    return true;
}
