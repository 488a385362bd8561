// The bare engine: one QWebEngineView and nothing else, the floor that the
// program's start-up, steps and memory are measured against.

#include "bench/benchclock.h"
#include "bench/boundedwait.h"
#include "bench/dwellrun.h"
#include "bench/firstpicturerun.h"
#include "bench/harnessoptions.h"
#include "bench/heldrun.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"
#include "bench/servedkeys.h"
#include "bench/shownprobe.h"
#include "bench/steprun.h"
#include "platform/web/enginesetup.h"

#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Lets the engine finish what the starting page sets off before the first
// picture is asked for.
constexpr int StartSettleMs = 1000;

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

bool loadBlank(QWebEngineView &view, const HarnessOptions &options)
{
    bool loaded = false;
    const QMetaObject::Connection watch =
        QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&loaded] { loaded = true; });
    view.load(QUrl(u"about:blank"_s));
    const bool ok = BoundedWait::until([&loaded] { return loaded; }, options.timeoutMs);
    QObject::disconnect(watch);
    if (!ok)
        ResultLog::fail(u"about:blank never loaded"_s);
    return ok;
}

int startup(QWebEngineView &view, const HarnessOptions &options)
{
    showFullSize(view);
    if (!loadBlank(view, options))
        return 1;
    ResultLog::report(u"startup_ms"_s, BenchClock::msSince(options.spawnNs));
    return 0;
}

// The view on whatever display Qt was given, left to the user's own keys for
// a probe outside the process: Ctrl+O loads the options' picture, Space the
// one after the last loaded. Tells the probe once about:blank has loaded,
// having asked for the picture then already if the options say so.
int serve(QWebEngineView &view, const PictureSet &set, const HarnessOptions &options)
{
    showFullSize(view);
    if (!loadBlank(view, options))
        return 1;
    // On a real display the window manager sizes the window, as it does the
    // program's; the engine has made the native window anew by now.
    view.showMaximized();
    int current = options.picture;
    const auto load = [&](int picture) {
        current = picture;
        view.load(QUrl::fromLocalFile(set.path(picture)));
    };
    ServedKeys keys([&] { load((current + 1) % set.count()); }, [&] { load(options.picture); });
    QApplication::instance()->installEventFilter(&keys);
    if (options.openAtStart)
        load(options.picture);
    ResultLog::report(u"ready"_s, 1);
    return QApplication::exec();
}

int pictures(QWebEngineView &view, const HarnessOptions &options)
{
    const std::optional<PictureSet> set = PictureSet::forHarness(options);
    if (!set) {
        ResultLog::fail(u"no pictures to show"_s);
        return 1;
    }
    if (options.mode == u"serve")
        return serve(view, *set, options);
    showFullSize(view);
    ShownProbe probe(&view);
    watchLoads(view, probe);
    const auto show = [&](int picture) { view.load(QUrl::fromLocalFile(set->path(picture))); };
    if (options.mode == u"step")
        return StepRun(*set, show, probe).run(options) ? 0 : 1;
    if (options.mode == u"dwell")
        return DwellRun(*set, show, probe).run(options) ? 0 : 1;
    if (options.mode == u"held")
        return HeldRun(*set, &view, show, probe).run(options) ? 0 : 1;
    if (!loadBlank(view, options))
        return 1;
    BoundedWait::settle(StartSettleMs);
    return FirstPictureRun(*set, show, probe).run(options) ? 0 : 1;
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
    if (QStringList{u"step"_s, u"dwell"_s, u"held"_s, u"first"_s, u"serve"_s}.contains(
            options.mode))
        return pictures(view, options);
    ResultLog::fail(u"unknown mode "_s + options.mode);
    return 2;
}
