/*
 * Runs the repetitions one after another on the same rig: folder baselines, an open around the
 * middle of the large folder, timed steps, a rename, a delete, then as many steps in the folder of
 * pictures. Open, rename and delete are timed until the call returns and then checked against the
 * cursor's file, while steps take their time from the probe once the expected tint shows. Rename
 * and delete act on the file the steps ended on, so the order matters. The first failed check ends
 * the run.
 */
#include "bench/largefolderrun.h"

#include "app/frmmain.h"
#include "bench/benchclock.h"
#include "bench/boundedwait.h"
#include "bench/folderbaselines.h"
#include "bench/harnessoptions.h"
#include "bench/lumorarig.h"
#include "bench/picturefixtures.h"
#include "bench/picturelook.h"
#include "bench/resultlog.h"
#include "bench/shownprobe.h"
#include "platform/web/webbrowser.h"

using namespace Qt::StringLiterals;

namespace {

// Each repetition opens its own file, further on than the last one's steps.
constexpr int OpenedSpacing = 10;

} // namespace

bool LargeFolderRun::run(const HarnessOptions &options)
{
    // Counted from the browser, whichever of its views shows the page.
    QObject::connect(rig_.window().browser(), &WebBrowser::DownloadComplete, rig_.surface(),
                     [this] { ++loads_; });
    // Started only after the connection above is made, so that the starting page's load is
    // counted.
    rig_.start();
    if (!waitLoaded(options))
        return false;
    for (int r = 0; r < options.repeat; ++r) {
        if (!repetition(r, options))
            return false;
    }
    return true;
}

bool LargeFolderRun::repetition(int r, const HarnessOptions &options)
{
    // A baseline that fails is passed on as -1 and does not end the repetition.
    ResultLog::report(u"ls_ms"_s, FolderBaselines::lsMs(options.folder));
    ResultLog::report(u"readdir_ms"_s, FolderBaselines::readdirMs(options.folder));

    // File k of the folder is named "photo k+1.jpg" and sits at listing position k.
    const int opened = options.files / 2 + r * OpenedSpacing;
    // With 1000 files, repetition 2 opens position 500 + 20 = 520, which is photo 521.jpg.
    const QString openedPath = options.folder + u"/photo %1.jpg"_s.arg(opened + 1);
    ShownProbe probe(rig_.surface());
    rig_.watch(probe);
    // The probe is given the tint to look for before the command goes out, here and before each
    // step.
    probe.arm(PictureLook::uniform(PictureFixtures::largeFolderTint(opened, options.pictures)));
    qint64 start = BenchClock::nowNs();
    rig_.open(openedPath);
    // Read before the event loop is run to wait for the picture, so that wait is not part of the
    // figure.
    const double openMs = BenchClock::msSince(start);
    if (rig_.window().cursor().CurrentFile != openedPath) {
        ResultLog::fail(u"Open did not place the cursor on "_s + openedPath);
        return false;
    }
    ResultLog::report(u"open_ms"_s, openMs);
    // Not reported; it makes sure the first timed step starts from a picture that is on the
    // screen.
    if (!BoundedWait::until([&probe] { return probe.shown(); }, options.timeoutMs)) {
        ResultLog::fail(u"the opened picture never showed"_s);
        return false;
    }

    for (int step = 1; step <= options.timedSteps; ++step) {
        probe.arm(PictureLook::uniform(
            PictureFixtures::largeFolderTint(opened + step, options.pictures)));
        rig_.pressSpace();
        if (!BoundedWait::until([&probe] { return probe.shown(); }, options.timeoutMs)) {
            ResultLog::fail(u"a step in the large folder never showed"_s);
            return false;
        }
        ResultLog::report(u"large_step_ms"_s, probe.elapsedMs());
    }

    // The number makes the name differ from one repetition to the next.
    const QString newName = u"renamed %1"_s.arg(r + 1);
    start = BenchClock::nowNs();
    rig_.rename(newName);
    const double renameMs = BenchClock::msSince(start);
    if (!rig_.window().cursor().CurrentFile.endsWith(newName + u".jpg"_s)) {
        ResultLog::fail(u"Rename did not take effect: "_s + rig_.lastMessage());
        return false;
    }
    ResultLog::report(u"rename_ms"_s, renameMs);

    // Noted before the delete, so that a load finishing during the call still counts as a new one.
    const int loadsBefore = loads_;
    // This is the file just renamed, so each repetition leaves the folder one file shorter. The
    // next one opens ten positions further on, which is past the gap as long as fewer than ten
    // steps are timed.
    const QString deleted = rig_.window().cursor().CurrentFile;
    start = BenchClock::nowNs();
    rig_.deleteShown();
    const double deleteMs = BenchClock::msSince(start);
    if (rig_.window().cursor().CurrentFile == deleted) {
        ResultLog::fail(u"Delete did not take effect: "_s + rig_.lastMessage());
        return false;
    }
    ResultLog::report(u"delete_ms"_s, deleteMs);
    if (!BoundedWait::until([&] { return loads_ > loadsBefore; }, options.timeoutMs)) {
        ResultLog::fail(u"the picture after the deleted one never loaded"_s);
        return false;
    }
    return picturesStepped(r, options);
}

// The same steps in the folder of pictures, in the same process and state,
// so that the large folder's steps have a baseline measured alongside them.
bool LargeFolderRun::picturesStepped(int r, const HarnessOptions &options)
{
    // Starts one picture further on in each repetition and wraps round, so the number of pictures
    // must not be zero.
    const int first = r % options.pictures;
    ShownProbe probe(rig_.surface());
    rig_.watch(probe);
    probe.arm(PictureLook::uniform(PictureFixtures::tint(first, options.pictures)));
    rig_.open(options.pictureFolder + u'/' + PictureFixtures::pictureName(first));
    if (!BoundedWait::until([&probe] { return probe.shown(); }, options.timeoutMs)) {
        ResultLog::fail(u"a picture opened for comparison never showed"_s);
        return false;
    }
    for (int step = 1; step <= options.timedSteps; ++step) {
        // Wraps round as well: from picture 3 of 5, step 2 expects the tint of picture 0.
        probe.arm(PictureLook::uniform(
            PictureFixtures::tint((first + step) % options.pictures, options.pictures)));
        rig_.pressSpace();
        if (!BoundedWait::until([&probe] { return probe.shown(); }, options.timeoutMs)) {
            ResultLog::fail(u"a step in the folder of pictures never showed"_s);
            return false;
        }
        ResultLog::report(u"small_step_ms"_s, probe.elapsedMs());
    }
    return true;
}

bool LargeFolderRun::waitLoaded(const HarnessOptions &options)
{
    // The count is never reset, so this tells of the first load only; later waits compare with a
    // count noted beforehand.
    if (BoundedWait::until([this] { return loads_ > 0; }, options.timeoutMs))
        return true;
    ResultLog::fail(u"the starting page never loaded"_s);
    return false;
}
