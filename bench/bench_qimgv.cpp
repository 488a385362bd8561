// A native picture viewer that reads its neighbours ahead, measured the way a
// person sees it: a key sent through the X server, and the pixels at the
// centre of the viewer's window read back from the server until they carry
// the next picture's tint. Runs only where an X display and the viewer are
// present; the runner leaves the figure out otherwise.

#include "bench/harnessoptions.h"
#include "bench/picturefixtures.h"
#include "bench/resultlog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Control runs in one line from main to run, which starts the viewer, finds and maximises its
// window, waits for picture 0 and then times one key press per step. Finding the window and seeing
// a picture are both done by polling, bounded by timeoutMs. A step sends its key only after the
// previous tint was seen, so presses never overlap. A failure reports its reason and ends the run
// with status 1.
constexpr int Patch = 5;
// Largest difference allowed in each channel, inclusive: a tint with red 100 accepts averages from
// 52 to 148.
constexpr int Tolerance = 48;

// The viewer's own top-level window, found by its class below the root.
Window findViewer(Display *display, Window parent)
{
    Window root = 0;
    Window up = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // A failed query gives 0, the same as no match, so the polling caller just tries again.
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint = {};
        if (XGetClassHint(display, children[i], &hint)) {
            // The class may be null, and it has to be tested before the two frees below release
            // it.
            const bool viewer = hint.res_class && QByteArray(hint.res_class).contains("qimgv");
            XFree(hint.res_name);
            XFree(hint.res_class);
            XWindowAttributes attributes = {};
            // IsViewable means the window and its ancestors are all mapped, which passes over
            // hidden helper windows; a width of exactly 100 is still too small.
            if (viewer && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.width > 100)
                found = children[i];
        }
        // Window managers often put a client's window inside a frame of their own, so the search
        // goes below the root's direct children.
        if (!found)
            found = findViewer(display, children[i]);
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
    // The request goes to the root window with both substructure masks, because that is where a
    // window manager listens for state changes of a mapped window.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Keys faked through XTest go to whichever window has the focus, so pressKey depends on this.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

std::optional<QColor> centre(Display *display, Window window)
{
    XWindowAttributes attributes = {};
    // The size is read afresh on each call, since maximising changes it while waitFor is polling.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width < Patch)
        return std::nullopt;
    // In a window 1920 wide the patch starts at 960 - 2 = 958 and covers columns 958 to 962.
    XImage *image = XGetImage(display, window, attributes.width / 2 - Patch / 2,
                              attributes.height / 2 - Patch / 2, Patch, Patch, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    int red = 0;
    int green = 0;
    int blue = 0;
    for (int y = 0; y < Patch; ++y) {
        for (int x = 0; x < Patch; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Pixels are taken as 0xRRGGBB: 0x336699 adds 51, 102 and 153 to the sums.
            red += int((pixel >> 16) & 0xFF);
            green += int((pixel >> 8) & 0xFF);
            blue += int(pixel & 0xFF);
        }
    }
    XDestroyImage(image);
    constexpr int count = Patch * Patch;
    return QColor(red / count, green / count, blue / count);
}

bool matches(const std::optional<QColor> &seen, const QColor &tint)
{
    // A reading that failed matches nothing, so it costs one poll and does not end the wait.
    return seen && std::abs(seen->red() - tint.red()) <= Tolerance &&
           std::abs(seen->green() - tint.green()) <= Tolerance &&
           std::abs(seen->blue() - tint.blue()) <= Tolerance;
}

// Polls the window's centre every millisecond until it shows the tint.
bool waitFor(Display *display, Window window, const QColor &tint, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(timeoutMs)) {
        if (matches(centre(display, window), tint))
            return true;
        // This pause, plus the time of one reading, limits how finely a step can be timed.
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

int run(Display *display, const HarnessOptions &options)
{
    // A configuration of its own, so that no earlier settings take part.
    QTemporaryDir home;
    // Declared after home, so the process object is destroyed before its temporary directory is
    // removed.
    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    // An inherited platform such as offscreen would keep the viewer's window off this X display.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.setStandardOutputFile(QProcess::nullDevice());
    viewer.start(u"qimgv"_s,
                 {options.folder + u'/' + PictureFixtures::pictureName(0, options.suffix)});
    if (!viewer.waitForStarted()) {
        ResultLog::fail(u"qimgv did not start"_s);
        return 1;
    }
    // Asks politely first and kills after five seconds; each return after a successful start calls
    // this first.
    const auto stop = [&viewer] {
        viewer.terminate();
        if (!viewer.waitForFinished(5000)) {
            viewer.kill();
            viewer.waitForFinished();
        }
    };
    QElapsedTimer clock;
    clock.start();
    Window window = 0;
    while (!window && !clock.hasExpired(options.timeoutMs)) {
        window = findViewer(display, DefaultRootWindow(display));
        QThread::usleep(10000);
    }
    if (!window) {
        stop();
        ResultLog::fail(u"no qimgv window appeared"_s);
        return 1;
    }
    maximise(display, window);
    // Start-up and the first picture's loading end here, outside the timed figures.
    if (!waitFor(display, window, PictureFixtures::tint(0, options.pictures), options.timeoutMs)) {
        stop();
        ResultLog::fail(u"qimgv never showed the first picture"_s);
        return 1;
    }
    for (int step = 1; step <= options.timedSteps; ++step) {
        // The pause gives the viewer time to read ahead, and comes before the clock starts so it
        // is not counted.
        QThread::msleep(options.dwellMs);
        // Its key for the next picture.
        QElapsedTimer stepClock;
        stepClock.start();
        pressKey(display, XK_Right);
        // The expected picture wraps round: with 5 pictures, step 5 expects picture 0 and step 6
        // picture 1.
        const QColor tint = PictureFixtures::tint(step % options.pictures, options.pictures);
        if (!waitFor(display, window, tint, options.timeoutMs)) {
            stop();
            ResultLog::fail(u"qimgv never showed picture %1"_s.arg(step % options.pictures));
            return 1;
        }
        // Each step is reported at once, as 12,500,000 ns giving 12.5, so figures from earlier
        // steps stand if a later one fails.
        ResultLog::report(options.figure + u"_ms"_s, double(stepClock.nsecsElapsed()) / 1e6);
    }
    stop();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const HarnessOptions options = HarnessOptions::parse(argc, argv);
    // No event loop is run; the process is driven through QProcess's blocking wait calls.
    QCoreApplication app(argc, argv);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        ResultLog::fail(u"no X display"_s);
        return 1;
    }
    const int status = run(display, options);
    XCloseDisplay(display);
    return status;
}
