// The program itself, started as for a user, driven through its menus and
// keys: start-up, steps and memory, and the commands in a large folder.

#include "app/frmmain.h"
#include "bench/benchclock.h"
#include "bench/boundedwait.h"
#include "bench/dwellrun.h"
#include "bench/firstpicturerun.h"
#include "bench/harnessoptions.h"
#include "bench/heldrun.h"
#include "bench/largefolderrun.h"
#include "bench/lumorarig.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"
#include "bench/steprun.h"
#include "platform/system/allocatorsetup.h"
#include "platform/web/enginesetup.h"
#include "platform/web/webbrowser.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// Lets the program finish what the starting page sets off before the first
// picture is opened.
constexpr int StartSettleMs = 1000;

// The program is ready once it has said the starting page has loaded and
// its caption names it.
bool startAndWaitNamed(LumoraRig &rig, const HarnessOptions &options)
{
    bool loaded = false;
    const QMetaObject::Connection watch =
        QObject::connect(rig.window().browser(), &WebBrowser::DownloadComplete,
                         rig.window().browser(), [&loaded] { loaded = true; });
    rig.start();
    frmmain &window = rig.window();
    const auto named = [&] {
        return loaded && window.windowTitle() == window.browser()->LocationName();
    };
    const bool ok = BoundedWait::until(named, options.timeoutMs);
    QObject::disconnect(watch);
    if (!ok)
        ResultLog::fail(u"the caption never showed the starting page"_s);
    return ok;
}

int startup(LumoraRig &rig, const HarnessOptions &options)
{
    if (!startAndWaitNamed(rig, options))
        return 1;
    ResultLog::report(u"startup_ms"_s, BenchClock::msSince(options.spawnNs));
    return 0;
}

int steps(LumoraRig &rig, const PictureSet &set, const HarnessOptions &options)
{
    rig.start();
    ShownProbe probe(rig.surface());
    rig.watch(probe);
    StepRun run(
        set,
        [&](int picture) {
            if (picture == 0 && rig.window().cursor().CurrentFile.isEmpty())
                rig.open(set.path(0));
            else
                rig.pressSpace();
        },
        probe);
    return run.run(options) ? 0 : 1;
}

// Space and Backspace with each picture left on show for a while.
int dwell(LumoraRig &rig, const PictureSet &set, const HarnessOptions &options)
{
    rig.start();
    ShownProbe probe(rig.surface());
    rig.watch(probe);
    int current = -1;
    DwellRun run(
        set,
        [&](int picture) {
            if (current < 0)
                rig.open(set.path(picture));
            else if (picture == (current + 1) % set.count())
                rig.pressSpace();
            else
                rig.pressBackspace();
            current = picture;
        },
        probe);
    return run.run(options) ? 0 : 1;
}

// Space held down: each burst opens picture 0 and steps on by keys alone.
int held(LumoraRig &rig, const PictureSet &set, const HarnessOptions &options)
{
    rig.start();
    ShownProbe probe(rig.surface());
    rig.watch(probe);
    const auto show = [&](int picture) {
        if (picture == 0)
            rig.open(set.path(0));
        else
            rig.pressSpace();
    };
    const auto captionNames = [&](int picture) {
        return rig.window().windowTitle().startsWith(set.name(picture));
    };
    return HeldRun(set, rig.surface(), show, probe, captionNames).run(options) ? 0 : 1;
}

// File > Open on the starting page, with nothing prepared.
int first(LumoraRig &rig, const PictureSet &set, const HarnessOptions &options)
{
    if (!startAndWaitNamed(rig, options))
        return 1;
    BoundedWait::settle(StartSettleMs);
    ShownProbe probe(rig.surface());
    rig.watch(probe);
    const auto show = [&](int picture) { rig.open(set.path(picture)); };
    return FirstPictureRun(set, show, probe).run(options) ? 0 : 1;
}

// The program on whatever display Qt was given, left to the user's own keys
// for a probe outside the process: Ctrl+O opens the options' picture, Space
// steps on. Tells the probe once the starting page is named in the caption,
// having opened the picture then already if the options ask for it.
int serve(LumoraRig &rig, const PictureSet &set, const HarnessOptions &options)
{
    rig.answerOpen(set.path(options.picture));
    if (!startAndWaitNamed(rig, options))
        return 1;
    if (options.openAtStart)
        rig.open(set.path(options.picture));
    // The menus and the address strip lie around the pictures, at margins of
    // the window that its size does not change.
    const QWidget *const surface = rig.surface();
    const QRect drawn(surface->mapTo(&rig.window(), QPoint(0, 0)), surface->size());
    const QRect window = rig.window().rect();
    ResultLog::report(u"surface_left"_s, drawn.left() - window.left());
    ResultLog::report(u"surface_top"_s, drawn.top() - window.top());
    ResultLog::report(u"surface_right"_s, window.right() - drawn.right());
    ResultLog::report(u"surface_bottom"_s, window.bottom() - drawn.bottom());
    ResultLog::report(u"ready"_s, 1);
    return QApplication::exec();
}

int pictures(LumoraRig &rig, const HarnessOptions &options)
{
    const std::optional<PictureSet> set = PictureSet::forHarness(options);
    if (!set) {
        ResultLog::fail(u"no pictures to show"_s);
        return 1;
    }
    if (options.mode == u"step")
        return steps(rig, *set, options);
    if (options.mode == u"dwell")
        return dwell(rig, *set, options);
    if (options.mode == u"held")
        return held(rig, *set, options);
    if (options.mode == u"serve")
        return serve(rig, *set, options);
    return first(rig, *set, options);
}

} // namespace

int main(int argc, char *argv[])
{
    const HarnessOptions options = HarnessOptions::parse(argc, argv);
    // Qt sees the program name alone, as the program's own start does.
    int qtArgc = 1;
    AllocatorSetup::prepareProcess();
    EngineSetup::prepareProcess();
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(u"Lumora"_s);
    LumoraRig rig;
    if (options.mode == u"startup")
        return startup(rig, options);
    if (QStringList{u"step"_s, u"dwell"_s, u"held"_s, u"first"_s, u"serve"_s}.contains(
            options.mode))
        return pictures(rig, options);
    if (options.mode == u"large")
        return LargeFolderRun(rig).run(options) ? 0 : 1;
    ResultLog::fail(u"unknown mode "_s + options.mode);
    return 2;
}
