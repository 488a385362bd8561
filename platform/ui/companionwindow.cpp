#include "platform/ui/companionwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace {

#if QT_CONFIG(xcb)

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply)
        atom = reply->atom;
    std::free(reply);
    return atom;
}

bool holdsAtom(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
               xcb_atom_t atom)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == atom;
    }
    std::free(reply);
    return found;
}

// X11 has the hint in the window's state, which a window manager reads when
// the window is mapped and drops when it is withdrawn; Qt keeps the states
// it finds when it maps the window.
void keepOffTaskBarOnX11(QWidget *window)
{
    // Other platforms may answer for X11 too (the offscreen one does), without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE ||
        holdsAtom(connection, id, state, skipTaskBar))
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskBar);
    xcb_flush(connection);
}

#endif

// Gives the window its task-bar hint each time it is about to be mapped:
// the show event comes after its native window is made and before it maps.
class TaskBarHint : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
#if QT_CONFIG(xcb)
            keepOffTaskBarOnX11(static_cast<QWidget *>(watched));
#endif
            // Wayland's shells offer a client no task-bar hint for a window
            // without a parent; each shell decides for itself.
        }
        return false;
    }
};

} // namespace

namespace CompanionWindow {

void prepare(QWidget *window)
{
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->installEventFilter(new TaskBarHint(window));
}

void bringToFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace CompanionWindow

#include "companionwindow.moc"
