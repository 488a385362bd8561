// A viewer on a real X server, measured the way a person sees it: keys sent
// through the server, and the pixels of the viewer's window read back from
// it every millisecond until they carry the next picture's look. The viewer
// is qimgv, a native picture viewer that reads its neighbours ahead, or the
// harness's own ideal viewer (bench_floor), which paints a picture's look the
// moment its key arrives. Runs only where an X display is set; the runner
// leaves the figures out otherwise.

#include "bench/benchclock.h"
#include "bench/harnessoptions.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The viewer's own top-level window, found by its class below the root.
Window findViewer(Display *display, Window parent, const QByteArray &viewerClass)
{
    Window root = 0;
    Window up = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint = {};
        if (XGetClassHint(display, children[i], &hint)) {
            const bool viewer =
                hint.res_class && QByteArray(hint.res_class).toLower().contains(viewerClass);
            XFree(hint.res_name);
            XFree(hint.res_class);
            XWindowAttributes attributes = {};
            if (viewer && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.width > 100)
                found = children[i];
        }
        if (!found)
            found = findViewer(display, children[i], viewerClass);
    }
    if (children)
        XFree(children);
    return found;
}

void maximise(Display *display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // add
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

QColor average(Display *display, Window window, QRect rect)
{
    XImage *image = XGetImage(display, window, rect.x(), rect.y(), unsigned(rect.width()),
                              unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            red += qint64((pixel >> 16) & 0xFF);
            green += qint64((pixel >> 8) & 0xFF);
            blue += qint64(pixel & 0xFF);
        }
    }
    XDestroyImage(image);
    const qint64 count = qint64(rect.width()) * rect.height();
    return {int(red / count), int(green / count), int(blue / count)};
}

// One reading of the window: which of the looks it shows whole. Each patch is
// read from the server once, however many looks share it.
QList<bool> showing(Display *display, Window window, const QList<const PictureLook *> &looks)
{
    QList<bool> shown(looks.size(), false);
    XWindowAttributes attributes = {};
    if (!XGetWindowAttributes(display, window, &attributes))
        return shown;
    const QSize size(attributes.width, attributes.height);
    const QRect inside(QPoint(0, 0), size);
    QHash<QString, QColor> read;
    for (qsizetype i = 0; i < looks.size(); ++i) {
        if (!looks.at(i))
            continue;
        shown[i] = PictureLook::whole(looks.at(i)->compare(size, [&](QRect rect) {
            const QRect clipped = rect.intersected(inside);
            if (clipped.isEmpty())
                return QColor();
            const QString key = u"%1 %2 %3 %4"_s.arg(clipped.x())
                                    .arg(clipped.y())
                                    .arg(clipped.width())
                                    .arg(clipped.height());
            if (!read.contains(key))
                read.insert(key, average(display, window, clipped));
            return read.value(key);
        }));
    }
    return shown;
}

// Polls the window every millisecond until it shows the look.
bool waitFor(Display *display, Window window, const PictureLook &look, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(timeoutMs)) {
        if (showing(display, window, {&look}).value(0))
            return true;
        QThread::usleep(1000);
    }
    return false;
}

void pressKey(Display *display, KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// A key's auto-repeat, as keyboards and desktops set it, is 25 to 40 ms; the
// same intervals as the in-process held key.
int keyInterval(int key)
{
    return 25 + (key * 7) % 16;
}

// The viewer, started in a configuration of its own so that no earlier
// settings take part, and stopped when this goes.
class Viewer
{
public:
    Viewer(const HarnessOptions &options, const PictureSet &set, int picture)
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(u"HOME"_s, home_.path());
        environment_.insert(u"XDG_CONFIG_HOME"_s, home_.filePath(u"config"_s));
        environment_.insert(u"XDG_CACHE_HOME"_s, home_.filePath(u"cache"_s));
        environment_.remove(u"QT_QPA_PLATFORM"_s);
        // qimgv orders a folder with Qt's collator, which puts numbers in
        // their natural order under a named locale only: under C, "picture
        // 10" comes before "picture 2", and a step would land elsewhere.
        environment_.insert(u"LC_ALL"_s, u"en_US.UTF-8"_s);
        process_.setProcessEnvironment(environment_);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        if (options.viewer == u"floor") {
            windowClass_ = "bench_floor";
            process_.start(QCoreApplication::applicationDirPath() + u"/bench_floor"_s,
                           {u"--folder="_s + options.folder, u"--looks="_s + options.looks,
                            u"--pictures=%1"_s.arg(options.pictures),
                            u"--suffix="_s + options.suffix, u"--picture=%1"_s.arg(picture)});
        } else {
            windowClass_ = "qimgv";
            process_.start(u"qimgv"_s, {set.path(picture)});
        }
    }
    ~Viewer()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    Viewer(const Viewer &) = delete;
    Viewer &operator=(const Viewer &) = delete;

    bool started() { return process_.waitForStarted(); }
    QByteArray windowClass() const { return windowClass_; }

private:
    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess process_;
    QByteArray windowClass_;
};

Window waitForWindow(Display *display, const Viewer &viewer, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    Window window = 0;
    while (!window && !clock.hasExpired(timeoutMs)) {
        window = findViewer(display, DefaultRootWindow(display), viewer.windowClass());
        if (!window)
            QThread::usleep(1000);
    }
    return window;
}

// Starts the viewer on a picture, maximised, and waits until it shows it.
Window startOn(Display *display, Viewer &viewer, const PictureSet &set, int picture,
               const HarnessOptions &options)
{
    if (!viewer.started()) {
        ResultLog::fail(u"the viewer did not start"_s);
        return 0;
    }
    const Window window = waitForWindow(display, viewer, options.timeoutMs);
    if (!window) {
        ResultLog::fail(u"no viewer window appeared"_s);
        return 0;
    }
    maximise(display, window);
    if (!waitFor(display, window, set.look(picture), options.timeoutMs)) {
        ResultLog::fail(u"the viewer never showed picture %1"_s.arg(picture));
        return 0;
    }
    return window;
}

int dwell(Display *display, const PictureSet &set, const HarnessOptions &options)
{
    Viewer viewer(options, set, 0);
    const Window window = startOn(display, viewer, set, 0, options);
    if (!window)
        return 1;
    for (int step = 1; step <= options.timedSteps; ++step) {
        QThread::msleep(ulong(options.dwellMs));
        QElapsedTimer stepClock;
        stepClock.start();
        pressKey(display, XK_Right);
        if (!waitFor(display, window, set.look(step % set.count()), options.timeoutMs)) {
            ResultLog::fail(u"the viewer never showed picture %1"_s.arg(step % set.count()));
            return 1;
        }
        ResultLog::report(options.figure + u"_ms"_s, double(stepClock.nsecsElapsed()) / 1e6);
    }
    return 0;
}

// Bursts of keys from picture 0 to the last, each started with Home.
int held(Display *display, const PictureSet &set, const HarnessOptions &options)
{
    Viewer viewer(options, set, 0);
    const Window window = startOn(display, viewer, set, 0, options);
    if (!window)
        return 1;
    const int last = set.count() - 1;
    for (int b = 0; b < options.bursts; ++b) {
        pressKey(display, XK_Home);
        if (!waitFor(display, window, set.look(0), options.timeoutMs)) {
            ResultLog::fail(u"the viewer never went back to the first picture"_s);
            return 1;
        }
        QThread::msleep(ulong(options.dwellMs));
        QList<qint64> keyNs(set.count(), 0);
        QList<qint64> seenNs(set.count(), 0);
        int sent = 0;
        qint64 due = BenchClock::nowNs();
        QElapsedTimer clock;
        clock.start();
        while (seenNs.at(last) == 0 && !clock.hasExpired(options.timeoutMs)) {
            if (sent < last && BenchClock::nowNs() >= due) {
                ++sent;
                keyNs[sent] = BenchClock::nowNs();
                pressKey(display, XK_Right);
                due = keyNs.at(sent) + qint64(keyInterval(sent)) * 1'000'000;
            }
            QList<const PictureLook *> pending(set.count(), nullptr);
            for (int picture = 1; picture <= sent; ++picture) {
                if (seenNs.at(picture) == 0)
                    pending[picture] = &set.look(picture);
            }
            const QList<bool> shown = showing(display, window, pending);
            for (int picture = 1; picture <= sent; ++picture) {
                if (shown.at(picture))
                    seenNs[picture] = BenchClock::nowNs();
            }
            QThread::usleep(1000);
        }
        if (seenNs.at(last) == 0) {
            ResultLog::fail(u"the last picture of a held key never showed"_s);
            return 1;
        }
        ResultLog::reportHeld(options.figure, keyNs, seenNs, last);
    }
    return 0;
}

// From the viewer's process start to its first picture on the screen.
int first(Display *display, const PictureSet &set, const HarnessOptions &options)
{
    const qint64 start = BenchClock::nowNs();
    Viewer viewer(options, set, options.picture);
    if (!startOn(display, viewer, set, options.picture, options))
        return 1;
    ResultLog::report(options.figure + u"_ms"_s, BenchClock::msSince(start));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const HarnessOptions options = HarnessOptions::parse(argc, argv);
    QCoreApplication app(argc, argv);
    const std::optional<PictureSet> set = PictureSet::forHarness(options);
    if (!set) {
        ResultLog::fail(u"no pictures to show"_s);
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        ResultLog::fail(u"no X display"_s);
        return 1;
    }
    int status = 2;
    if (options.mode == u"dwell")
        status = dwell(display, *set, options);
    else if (options.mode == u"held")
        status = held(display, *set, options);
    else if (options.mode == u"first")
        status = first(display, *set, options);
    else
        ResultLog::fail(u"unknown mode "_s + options.mode);
    XCloseDisplay(display);
    return status;
}
