// A viewer on a real X server, measured the way a person sees it: keys sent
// through the server, and the pixels of the viewer's window read back from
// it every millisecond until they carry the next picture's look. The viewer
// is qimgv, a native picture viewer that reads its neighbours ahead, the
// harness's own ideal viewer (bench_floor), which paints a picture's look the
// moment its key arrives, or the program or the bare view (bench_lumora and
// bench_bare served on the display), timed exactly as the other two are.
// Runs only where an X display is set; the runner leaves the figures out
// otherwise.

#include "bench/benchclock.h"
#include "bench/harnessoptions.h"
#include "bench/heldrun.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMargins>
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

// The viewer's top-level window, found anew whenever the one found before has
// gone or is not on show: the engine makes its native window anew at its
// first load.
class ViewerWindow
{
public:
    ViewerWindow(Display *display, QByteArray windowClass)
        : display_(display), class_(std::move(windowClass))
    {
    }

    // Where the pictures are shown, as margins inside the window: none for
    // the viewers that show nothing else, the menus and the address strip
    // for the program.
    void setMargins(QMargins margins) { margins_ = margins; }
    QMargins margins() const { return margins_; }

    // The window now, or 0 while there is none.
    Window id()
    {
        XWindowAttributes attributes = {};
        if (!window_ || !XGetWindowAttributes(display_, window_, &attributes) ||
            attributes.map_state != IsViewable)
            window_ = findViewer(display_, DefaultRootWindow(display_), class_);
        return window_;
    }

private:
    Display *display_;
    QByteArray class_;
    Window window_ = 0;
    QMargins margins_;
};

// A window read while it moves or goes may lie partly off the screen, which
// the server answers with an error; Xlib's own handler would end the probe
// there, leaving the viewer running. The reading that failed counts as none.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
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

// One reading of the window: which patches of each look it shows. Each patch
// is read from the server once, however many looks share it.
QList<PictureLook::Patches> patchesShown(Display *display, ViewerWindow &viewerWindow,
                                         const QList<const PictureLook *> &looks)
{
    QList<PictureLook::Patches> shown(looks.size());
    const Window window = viewerWindow.id();
    XWindowAttributes attributes = {};
    if (!window || !XGetWindowAttributes(display, window, &attributes))
        return shown;
    const QRect surface = QRect(0, 0, attributes.width, attributes.height) - viewerWindow.margins();
    const QSize size = surface.size();
    const QRect inside(QPoint(0, 0), size);
    QHash<QString, QColor> read;
    // The patches are read with no other client drawing in between, so that
    // a frame put up while they are read is never taken for a picture drawn
    // in part.
    XGrabServer(display);
    for (qsizetype i = 0; i < looks.size(); ++i) {
        if (!looks.at(i))
            continue;
        shown[i] = looks.at(i)->compare(size, [&](QRect rect) {
            const QRect clipped = rect.intersected(inside);
            if (clipped.isEmpty())
                return QColor();
            const QString key = u"%1 %2 %3 %4"_s.arg(clipped.x())
                                    .arg(clipped.y())
                                    .arg(clipped.width())
                                    .arg(clipped.height());
            if (!read.contains(key))
                read.insert(key, average(display, window, clipped.translated(surface.topLeft())));
            return read.value(key);
        });
    }
    XUngrabServer(display);
    XFlush(display);
    return shown;
}

// Which of the looks the window shows whole.
QList<bool> showing(Display *display, ViewerWindow &window, const QList<const PictureLook *> &looks)
{
    QList<bool> whole;
    for (const PictureLook::Patches &patches : patchesShown(display, window, looks))
        whole.append(!patches.isEmpty() && PictureLook::whole(patches));
    return whole;
}

// The window's caption, as the window manager shows it.
QString caption(Display *display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) != Success ||
        !data)
        return {};
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(count));
    XFree(data);
    return text;
}

// What the window showed on the way to a picture.
struct Watched
{
    bool shown = false;
    qint64 shownNs = 0;        // BenchClock reading of the first frame that showed it whole
    bool partlyDrawn = false;  // a frame showed some of its patches, not yet all
    bool captionEarly = false; // the caption named the picture before it was drawn whole
};

// Polls the window every millisecond until it shows the look whole. A patch
// that matches now and did not at the first reading counts as part of the
// picture drawn; the caption, when given a name, is read at each poll too.
Watched watchFor(Display *display, ViewerWindow &window, const PictureLook &look, int timeoutMs,
                 const QString &name = {})
{
    Watched watched;
    const PictureLook::Patches before = patchesShown(display, window, {&look}).value(0);
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(timeoutMs)) {
        const PictureLook::Patches patches = patchesShown(display, window, {&look}).value(0);
        if (!patches.isEmpty() && PictureLook::whole(patches)) {
            watched.shown = true;
            watched.shownNs = BenchClock::nowNs();
            return watched;
        }
        for (qsizetype i = 0; i < patches.size() && i < before.size(); ++i)
            watched.partlyDrawn = watched.partlyDrawn || (patches.at(i) && !before.at(i));
        if (!name.isEmpty() && caption(display, window.id()).startsWith(name))
            watched.captionEarly = true;
        QThread::usleep(1000);
    }
    return watched;
}

bool waitFor(Display *display, ViewerWindow &window, const PictureLook &look, int timeoutMs)
{
    return watchFor(display, window, look, timeoutMs).shown;
}

// Milliseconds from a picture drawn whole until the caption names it.
double captionLagMs(Display *display, ViewerWindow &window, const QString &name, qint64 shownNs,
                    int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(timeoutMs)) {
        if (caption(display, window.id()).startsWith(name))
            return BenchClock::msSince(shownNs);
        QThread::usleep(1000);
    }
    return -1;
}

void pressKey(Display *display, KeySym key, unsigned int modifier = 0)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    const KeyCode modifierCode = modifier ? XKeysymToKeycode(display, KeySym(modifier)) : 0;
    if (modifierCode)
        XTestFakeKeyEvent(display, modifierCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (modifierCode)
        XTestFakeKeyEvent(display, modifierCode, False, CurrentTime);
    XFlush(display);
}

// The viewer, started in a configuration of its own so that no earlier
// settings take part, and stopped when this goes. The program and the bare
// view are served with the picture to open: at once, or on Ctrl+O.
class Viewer
{
public:
    Viewer(const HarnessOptions &options, const PictureSet &set, int picture, bool openAtStart)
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
        const QStringList pictures{u"--folder="_s + options.folder, u"--looks="_s + options.looks,
                                   u"--pictures=%1"_s.arg(options.pictures),
                                   u"--suffix="_s + options.suffix, u"--picture=%1"_s.arg(picture)};
        const QString harnesses = QCoreApplication::applicationDirPath();
        if (options.viewer == u"lumora" || options.viewer == u"bare") {
            served_ = true;
            // Qt names the program's window class after the application.
            windowClass_ = options.viewer == u"lumora" ? "lumora" : "bench_bare";
            process_.start(harnesses + u"/bench_"_s + options.viewer,
                           QStringList{u"--mode=serve"_s,
                                       u"--open-at-start=%1"_s.arg(openAtStart ? 1 : 0),
                                       u"--timeout-ms=%1"_s.arg(options.timeoutMs)}
                               << pictures);
            return;
        }
        process_.setStandardOutputFile(QProcess::nullDevice());
        if (options.viewer == u"floor") {
            windowClass_ = "bench_floor";
            process_.start(harnesses + u"/bench_floor"_s, pictures);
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
    // The program and the bare view, which take Space and Ctrl+O.
    bool served() const { return served_; }
    // A served viewer has said it is ready for keys, and where in its window
    // it shows the pictures; true at once for the others.
    bool waitReady(ViewerWindow &window, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        QMargins margins;
        while (served_ && !clock.hasExpired(timeoutMs)) {
            while (process_.canReadLine()) {
                const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
                const int value = int(words.value(1).toDouble());
                if (words.first() == "surface_left")
                    margins.setLeft(value);
                else if (words.first() == "surface_top")
                    margins.setTop(value);
                else if (words.first() == "surface_right")
                    margins.setRight(value);
                else if (words.first() == "surface_bottom")
                    margins.setBottom(value);
                if (words.first() == "ready") {
                    window.setMargins(margins);
                    return true;
                }
            }
            if (process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(5);
        }
        return !served_;
    }
    // The program, whose caption names the document on show.
    bool namesInCaption() const { return windowClass_ == "lumora"; }
    // The key that steps on.
    KeySym nextKey() const { return served_ ? XK_space : XK_Right; }
    // Goes back to the first picture: Home, or, for the program and the bare
    // view, Ctrl+O, which opens the picture they were served with.
    void pressFirstKey(Display *display) const
    {
        if (served_)
            pressKey(display, XK_o, XK_Control_L);
        else
            pressKey(display, XK_Home);
    }

private:
    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess process_;
    QByteArray windowClass_;
    bool served_ = false;
};

// Starts the viewer and finds its window, maximised; false, with a failure
// reported, if none appeared.
bool startViewer(Display *display, Viewer &viewer, ViewerWindow &window,
                 const HarnessOptions &options)
{
    if (!viewer.started()) {
        ResultLog::fail(u"the viewer did not start"_s);
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (!window.id() && !clock.hasExpired(options.timeoutMs))
        QThread::usleep(1000);
    if (!window.id()) {
        ResultLog::fail(u"no viewer window appeared"_s);
        return false;
    }
    maximise(display, window.id());
    if (!viewer.waitReady(window, options.timeoutMs)) {
        ResultLog::fail(u"the viewer never got ready"_s);
        return false;
    }
    return true;
}

// Starts the viewer on a picture, maximised, and waits until it shows it
// whole; what it showed on the way is given back through watched.
bool startOn(Display *display, Viewer &viewer, ViewerWindow &window, const PictureSet &set,
             int picture, const HarnessOptions &options, Watched *watched = nullptr)
{
    if (!startViewer(display, viewer, window, options))
        return false;
    const Watched seen = watchFor(display, window, set.look(picture), options.timeoutMs,
                                  viewer.namesInCaption() ? set.name(picture) : QString());
    if (!seen.shown) {
        ResultLog::fail(u"the viewer never showed picture %1"_s.arg(picture));
        return false;
    }
    if (watched)
        *watched = seen;
    return true;
}

int dwell(Display *display, const PictureSet &set, const HarnessOptions &options)
{
    Viewer viewer(options, set, 0, true);
    ViewerWindow window(display, viewer.windowClass());
    if (!startOn(display, viewer, window, set, 0, options))
        return 1;
    for (int step = 1; step <= options.timedSteps; ++step) {
        QThread::msleep(ulong(options.dwellMs));
        QElapsedTimer stepClock;
        stepClock.start();
        pressKey(display, viewer.nextKey());
        if (!waitFor(display, window, set.look(step % set.count()), options.timeoutMs)) {
            ResultLog::fail(u"the viewer never showed picture %1"_s.arg(step % set.count()));
            return 1;
        }
        ResultLog::report(options.figure + u"_ms"_s, double(stepClock.nsecsElapsed()) / 1e6);
    }
    return 0;
}

// Bursts of keys from picture 0 to the last, each started with the key that
// goes back to the first picture; for the program, also whether its caption
// ended on the last picture's name.
int held(Display *display, const PictureSet &set, const HarnessOptions &options)
{
    // A served viewer waits on its starting page for the first burst's Ctrl+O.
    Viewer viewer(options, set, 0, false);
    ViewerWindow window(display, viewer.windowClass());
    if (!startViewer(display, viewer, window, options))
        return 1;
    const int last = set.count() - 1;
    for (int b = 0; b < options.bursts; ++b) {
        viewer.pressFirstKey(display);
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
                pressKey(display, viewer.nextKey());
                due = keyNs.at(sent) + qint64(HeldRun::keyIntervalMs(sent)) * 1'000'000;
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
        if (viewer.namesInCaption()) {
            const bool ended = HeldRun::captionEnded(
                [&] { return caption(display, window.id()).startsWith(set.name(last)); });
            ResultLog::report(options.figure + u"_caption"_s, ended ? 1 : 0);
        }
    }
    return 0;
}

// What the program's caption did on the way to its first picture: whether
// it named the picture before it was drawn whole, and how long after that it
// names it.
void reportCaption(Display *display, ViewerWindow &window, const PictureSet &set,
                   const Watched &watched, const HarnessOptions &options)
{
    const QString name = set.name(options.picture);
    ResultLog::report(options.figure + u"_caption_early"_s, watched.captionEarly ? 1 : 0);
    ResultLog::report(options.figure + u"_caption_lag_ms"_s,
                      captionLagMs(display, window, name, watched.shownNs, options.timeoutMs));
}

// Reports the first picture's time from start, whether it was seen drawn in
// part and, for the program, what its caption did.
void reportFirst(Display *display, Viewer &viewer, ViewerWindow &window, const PictureSet &set,
                 const Watched &watched, qint64 startNs, const HarnessOptions &options)
{
    ResultLog::report(options.figure + u"_ms"_s, double(watched.shownNs - startNs) / 1e6);
    ResultLog::report(options.figure + u"_banded"_s, watched.partlyDrawn ? 1 : 0);
    if (viewer.namesInCaption())
        reportCaption(display, window, set, watched, options);
}

// From the viewer's process start to its first picture on the screen; the
// program and the bare view open it as soon as their window is ready.
int first(Display *display, const PictureSet &set, const HarnessOptions &options)
{
    const qint64 start = BenchClock::nowNs();
    Viewer viewer(options, set, options.picture, true);
    ViewerWindow window(display, viewer.windowClass());
    Watched watched;
    if (!startOn(display, viewer, window, set, options.picture, options, &watched))
        return 1;
    reportFirst(display, viewer, window, set, watched, start, options);
    return 0;
}

// Lets a served viewer finish what its starting page sets off before the
// picture is opened, as the in-process first picture does.
constexpr int StartSettleMs = 1000;

// The program or the bare view on its starting page, then Ctrl+O: from the
// key to the picture drawn whole, with nothing prepared.
int open(Display *display, const PictureSet &set, const HarnessOptions &options)
{
    Viewer viewer(options, set, options.picture, false);
    if (!viewer.served()) {
        ResultLog::fail(u"only the program and the bare view take Ctrl+O"_s);
        return 1;
    }
    ViewerWindow window(display, viewer.windowClass());
    if (!startViewer(display, viewer, window, options))
        return 1;
    QThread::msleep(StartSettleMs);
    const qint64 key = BenchClock::nowNs();
    pressKey(display, XK_o, XK_Control_L);
    const Watched watched =
        watchFor(display, window, set.look(options.picture), options.timeoutMs,
                 viewer.namesInCaption() ? set.name(options.picture) : QString());
    if (!watched.shown) {
        ResultLog::fail(u"the viewer never showed picture %1"_s.arg(options.picture));
        return 1;
    }
    reportFirst(display, viewer, window, set, watched, key, options);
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
    XSetErrorHandler(ignoreError);
    int status = 2;
    if (options.mode == u"dwell")
        status = dwell(display, *set, options);
    else if (options.mode == u"held")
        status = held(display, *set, options);
    else if (options.mode == u"first")
        status = first(display, *set, options);
    else if (options.mode == u"open")
        status = open(display, *set, options);
    else
        ResultLog::fail(u"unknown mode "_s + options.mode);
    XCloseDisplay(display);
    return status;
}
