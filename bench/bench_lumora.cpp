// The program itself, started as for a user, driven through its menus and
// keys: start-up, steps and memory, and the commands in a large folder.

#include "app/frmmain.h"
#include "bench/benchclock.h"
#include "bench/boundedwait.h"
#include "bench/dwellrun.h"
#include "bench/harnessoptions.h"
#include "bench/largefolderrun.h"
#include "bench/lumorarig.h"
#include "bench/picturefixtures.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"
#include "bench/steprun.h"
#include "platform/enginesetup.h"
#include "platform/webbrowser.h"

#include <QApplication>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

int startup(LumoraRig &rig, const HarnessOptions &options)
{
    bool loaded = false;
    QObject::connect(rig.view(), &QWebEngineView::loadFinished, rig.view(),
                     [&loaded] { loaded = true; });
    rig.start();
    frmmain &window = rig.window();
    const auto named = [&] {
        return loaded && window.windowTitle() == window.browser()->LocationName();
    };
    if (!BoundedWait::until(named, options.timeoutMs)) {
        ResultLog::fail(u"the caption never showed the starting page"_s);
        return 1;
    }
    ResultLog::report(u"startup_ms"_s, BenchClock::msSince(options.spawnNs));
    return 0;
}

int steps(LumoraRig &rig, const HarnessOptions &options)
{
    rig.start();
    ShownProbe probe(rig.surface());
    rig.watch(probe);
    StepRun run(
        [&](int picture) {
            if (picture == 0 && rig.window().cursor().CurrentFile.isEmpty())
                rig.open(options.folder + u'/' + PictureFixtures::pictureName(0));
            else
                rig.pressSpace();
        },
        probe);
    return run.run(options) ? 0 : 1;
}

// Space and Backspace with each picture left on show for a while.
int dwell(LumoraRig &rig, const HarnessOptions &options)
{
    rig.start();
    ShownProbe probe(rig.surface());
    rig.watch(probe);
    int current = -1;
    DwellRun run(
        [&](int picture) {
            if (current < 0)
                rig.open(options.folder + u'/' +
                         PictureFixtures::pictureName(picture, options.suffix));
            else if (picture == (current + 1) % options.pictures)
                rig.pressSpace();
            else
                rig.pressBackspace();
            current = picture;
        },
        probe);
    return run.run(options) ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const HarnessOptions options = HarnessOptions::parse(argc, argv);
    // Qt sees the program name alone, as the program's own start does.
    int qtArgc = 1;
    EngineSetup::prepareProcess();
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(u"Lumora"_s);
    LumoraRig rig;
    if (options.mode == u"startup")
        return startup(rig, options);
    if (options.mode == u"step")
        return steps(rig, options);
    if (options.mode == u"dwell")
        return dwell(rig, options);
    if (options.mode == u"large")
        return LargeFolderRun(rig).run(options) ? 0 : 1;
    ResultLog::fail(u"unknown mode "_s + options.mode);
    return 2;
}
