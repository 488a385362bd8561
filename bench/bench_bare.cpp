// The bare engine: one QWebEngineView and nothing else, the floor that the
// program's start-up, steps and memory are measured against.

#include "bench/benchclock.h"
#include "bench/boundedwait.h"
#include "bench/dwellrun.h"
#include "bench/harnessoptions.h"
#include "bench/picturefixtures.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"
#include "bench/steprun.h"
#include "platform/enginesetup.h"

#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Shows the view over the whole screen, as the program shows its maximised
// window. The view is sized by hand: a maximised QWebEngineView stays empty on
// the offscreen platform.
void showFullSize(QWebEngineView &view)
{
    view.resize(view.screen()->availableSize());
    view.show();
}

// Has the probe told of every load that finished well.
void watchLoads(QWebEngineView &view, ShownProbe &probe)
{
    QObject::connect(&view, &QWebEngineView::loadFinished, &probe, [&probe](bool ok) {
        if (ok)
            probe.markLoaded();
    });
}

int startup(QWebEngineView &view, const HarnessOptions &options)
{
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&loaded] { loaded = true; });
    showFullSize(view);
    view.load(QUrl(u"about:blank"_s));
    if (!BoundedWait::until([&loaded] { return loaded; }, options.timeoutMs)) {
        ResultLog::fail(u"about:blank never loaded"_s);
        return 1;
    }
    ResultLog::report(u"startup_ms"_s, BenchClock::msSince(options.spawnNs));
    return 0;
}

int steps(QWebEngineView &view, const HarnessOptions &options)
{
    showFullSize(view);
    ShownProbe probe(&view);
    watchLoads(view, probe);
    StepRun run(
        [&](int picture) {
            view.load(
                QUrl::fromLocalFile(options.folder + u'/' + PictureFixtures::pictureName(picture)));
        },
        probe);
    return run.run(options) ? 0 : 1;
}

int dwell(QWebEngineView &view, const HarnessOptions &options)
{
    showFullSize(view);
    ShownProbe probe(&view);
    watchLoads(view, probe);
    DwellRun run(
        [&](int picture) {
            view.load(QUrl::fromLocalFile(options.folder + u'/' +
                                          PictureFixtures::pictureName(picture, options.suffix)));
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
    QWebEngineView view;
    if (options.mode == u"startup")
        return startup(view, options);
    if (options.mode == u"step")
        return steps(view, options);
    if (options.mode == u"dwell")
        return dwell(view, options);
    ResultLog::fail(u"unknown mode "_s + options.mode);
    return 2;
}
