/*
 * Runs the benchmark's harness programs one after another as child processes and turns the figures
 * they print into rows and notes of a table. makeFixtures() prepares the folders, the run methods
 * put arguments together, and runHarness() starts each process and adds its output to the log of
 * the viewer measured. The fill methods only read those logs, so run() has to come before fill().
 * The two halves are tied by names alone: a run that passes --figure=x is looked up later as x
 * with an ending such as _ms, and a name nobody printed yields an empty set, not an error.
 */
#include "bench/suite.h"

#include "bench/benchclock.h"
#include "bench/picturefixtures.h"
#include "bench/reporttable.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// A harness that steps a thousand times through photographs takes minutes.
constexpr int HarnessTimeoutMs = 30 * 60 * 1000;

// The picture got ready in a covered second view costs up to one renderer
// and one decoded picture more than the bare view.
constexpr double MemoryRatio = 1.35;

// Per harness run, in the order of the runs.
Samples difference(const Samples &after, const Samples &before)
{
    // Samples are paired by position and the longer list is cut short. That matters for memory:
    // every step run can report memory_one_kb, but only a run with more steps than timed ones
    // reports memory_after_kb. With after {300} and before {250, 260} the result is {50}.
    Samples growth;
    for (qsizetype i = 0; i < std::min(after.count(), before.count()); ++i)
        growth.add(after.values().at(i) - before.values().at(i));
    return growth;
}

// How many runs or bursts something happened in: those that reported more than 0.
int positives(const Samples &samples)
{
    // A sample of 0 is not counted here but still counts in the total that inRuns() prints: 1, 0,
    // 3 gives "2 of 3". A viewer that was not run has no samples and gives "0 of 0".
    return int(std::count_if(samples.values().cbegin(), samples.values().cend(),
                             [](double value) { return value > 0; }));
}

// "n of m": in how many of the runs or bursts something happened.
QString inRuns(const Samples &samples)
{
    return u"%1 of %2"_s.arg(positives(samples)).arg(samples.count());
}

// The pictures of a held Space never seen, of all those keyed: one
// <figure>_skipped sample a burst, each burst keying every picture after the
// first.
QString neverSeen(const Samples &skipped, int pictures)
{
    // With 20 pictures and samples 2, 0, 1 this gives "3 of 57": three bursts, each keying 19
    // pictures.
    const double sum = std::accumulate(skipped.values().cbegin(), skipped.values().cend(), 0.0);
    return u"%1 of %2"_s.arg(int(sum)).arg(skipped.count() * (pictures - 1));
}

// A ratio is the same in either unit, but the growth row is held against a limit in megabytes, so
// its samples must be converted before they reach the table.
Samples inMegabytes(const Samples &kilobytes)
{
    Samples megabytes;
    for (const double value : kilobytes.values())
        megabytes.add(value / 1024.0);
    return megabytes;
}

} // namespace

// Members are initialised in the order the class declares them, so options_ and work_ must be
// declared before photos_, which is built from both. The parameter has been moved from by then;
// only options_ may be read. The body merely composes paths, and makeFixtures() creates the
// folders.
Suite::Suite(SuiteOptions options)
    : options_(std::move(options)),
      photos_(work_.path(), options_.photoPictures, options_.photoScale)
{
    pictures_ = work_.filePath(u"pictures"_s);
    pngs_ = work_.filePath(u"png"_s);
    large_ = work_.filePath(u"large"_s);
    startFolder_ = work_.filePath(u"start"_s);
}

bool Suite::makeFixtures()
{
    // The folders come first because the picture writers below are handed their paths. A failure
    // at any of these steps leaves its reason in failures_ and ends the work, since the later runs
    // would have nothing to show.
    if (!work_.isValid() || !QDir().mkpath(pictures_) || !QDir().mkpath(pngs_) ||
        !QDir().mkpath(large_) || !QDir().mkpath(startFolder_)) {
        failures_.append(u"could not make the work folders"_s);
        return false;
    }
    if (!PictureFixtures::makePictures(pictures_, options_.pictures, options_.pictureSize)) {
        failures_.append(u"could not write the pictures"_s);
        return false;
    }
    if (!PictureFixtures::makePictures(pngs_, options_.pngPictures, options_.pngSize, u"png"_s)) {
        failures_.append(u"could not write the PNG pictures"_s);
        return false;
    }
    // Takes the folder of pictures written above as its source, so it must stay after that step.
    if (!PictureFixtures::makeLargeFolder(large_, pictures_, options_.pictures, options_.files)) {
        failures_.append(u"could not fill the large folder"_s);
        return false;
    }
    // A kind of photograph that is not available does not fail the fixtures: its set carries the
    // reason in missing, photoSetsRun() passes over it and fillPhotos() prints the reason as a
    // note.
    photos_.build(options_.photoSet);
    return true;
}

bool Suite::run()
{
    if (!makeFixtures())
        return false;
    // Only the photographs are run from outside the process here; fill() takes the same branch and
    // prints only those rows.
    if (options_.outsideOnly)
        return runPhotos();
    const QString lumora = options_.harnessDir + u"/bench_lumora"_s;
    const QString bare = options_.harnessDir + u"/bench_bare"_s;

    bool ok = true;
    // The harness call stands to the left of "&& ok" throughout, so that it is made even after an
    // earlier failure; the other way round, one failed run would skip all later ones. Bare view
    // and program take turns, so that a slow spell of the machine touches both.
    for (int i = 0; i < options_.startupRuns; ++i) {
        ok = runHarness(bare, {u"--mode=startup"_s}, bare_) && ok;
        ok = runHarness(lumora, {u"--mode=startup"_s}, lumora_) && ok;
    }
    // The first pair of step runs goes on to all steps for the memory figures;
    // the others only add timed steps.
    for (int i = 0; i < options_.stepRuns; ++i) {
        // With 1,000 steps and 50 timed ones, the first pair takes 1,000 steps and the others 50.
        // If steps is not above timedSteps, no run goes past its timed steps and there is no
        // memory reading after them.
        const int steps =
            i == 0 ? std::max(options_.steps, options_.timedSteps) : options_.timedSteps;
        const QStringList stepArguments{
            u"--mode=step"_s, u"--folder="_s + pictures_, u"--pictures=%1"_s.arg(options_.pictures),
            u"--timed-steps=%1"_s.arg(options_.timedSteps), u"--steps=%1"_s.arg(steps)};
        ok = runHarness(bare, stepArguments, bare_) && ok;
        ok = runHarness(lumora, stepArguments, lumora_) && ok;
    }
    ok = runDwellSteps() && ok;
    ok = runPhotos() && ok;
    // Only the program runs in this mode. The baselines for its rows, such as small_step_ms, ls_ms
    // and readdir_ms, are looked up in the same log, which is why the harness is given both the
    // large and the small folder.
    ok = runHarness(lumora,
                    {u"--mode=large"_s, u"--folder="_s + large_, u"--picture-folder="_s + pictures_,
                     u"--pictures=%1"_s.arg(options_.pictures), u"--files=%1"_s.arg(options_.files),
                     u"--timed-steps=%1"_s.arg(options_.largeSteps),
                     u"--repeat=%1"_s.arg(options_.largeRepeat)},
                    lumora_) &&
         ok;
    return ok;
}

// The mode must stay the first argument, because runHarness() names a failed run by it. The figure
// is the stem of the names that fill() looks up: jpeg_dwell becomes jpeg_dwell_ms and, for the
// steps back, jpeg_dwell_back_ms.
QStringList Suite::dwellArguments(const QString &folder, int pictures, const QString &suffix,
                                  int dwellMs, int steps, const QString &figure, bool back) const
{
    return {
        u"--mode=dwell"_s,       u"--folder="_s + folder,         u"--pictures=%1"_s.arg(pictures),
        u"--suffix="_s + suffix, u"--dwell-ms=%1"_s.arg(dwellMs), u"--timed-steps=%1"_s.arg(steps),
        u"--figure="_s + figure, u"--back=%1"_s.arg(back ? 1 : 0)};
}

// An empty result means that the viewer can be run; otherwise it is the reason for the table's
// note. The run and fill methods each ask anew, so the search path and DISPLAY must not change
// between them, or rows would be printed for runs that were not made.
QString Suite::nativeViewerNote() const
{
    if (QStandardPaths::findExecutable(u"qimgv"_s).isEmpty())
        return u"not installed"_s;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return u"no display"_s;
    return {};
}

// Answers like nativeViewerNote(), but for the ideal viewer and the runs from outside, which need
// a display and no installed program.
QString Suite::floorNote() const
{
    return qEnvironmentVariableIsEmpty("DISPLAY") ? u"no display"_s : QString();
}

QList<PhotoCorpus::Set> Suite::photoSetsRun() const
{
    QList<PhotoCorpus::Set> run;
    for (const PhotoCorpus::Set &set : photos_.sets()) {
        // Without a chosen set, the first photoKinds available ones are taken. The size counts
        // only sets already accepted, so a missing one uses up no place: with a limit of 2 and the
        // first of four sets missing, the second and third are run. A chosen set is matched by its
        // key, whatever the limit.
        const bool chosen = options_.photoSet.isEmpty() ? run.size() < options_.photoKinds
                                                        : set.key == options_.photoSet;
        if (set.missing.isEmpty() && chosen)
            run.append(set);
    }
    return run;
}

bool Suite::runPhotos()
{
    bool ok = true;
    for (const PhotoCorpus::Set &set : photoSetsRun()) {
        ok = runPhotoSet(set) && ok;
        // With outsideOnly, runPhotoSet() has already handed the set to runOutside(); without this
        // test it would be measured twice.
        if (!options_.outsideOnly)
            ok = runOutside(set) && ok;
    }
    return ok;
}

QStringList Suite::pictureArguments(const PhotoCorpus::Set &set)
{
    return {u"--folder="_s + set.folder, u"--looks="_s + set.looksFile,
            u"--pictures=%1"_s.arg(set.count)};
}

// Shared by the runs inside and outside the process, so that both hold the key for the same number
// of bursts at the same pace. The results are looked up under the set's key and _held, followed by
// _each_ms, _last_ms, _skipped or _caption.
QStringList Suite::heldArguments(const PhotoCorpus::Set &set) const
{
    return QStringList{u"--mode=held"_s, u"--figure="_s + set.key + u"_held"_s,
                       u"--bursts=%1"_s.arg(options_.heldBursts),
                       u"--dwell-ms=%1"_s.arg(options_.heldDwellMs)}
           << pictureArguments(set);
}

bool Suite::runPhotoSet(const PhotoCorpus::Set &set)
{
    if (options_.outsideOnly)
        return runOutside(set);
    const QString lumora = options_.harnessDir + u"/bench_lumora"_s;
    const QString bare = options_.harnessDir + u"/bench_bare"_s;
    const QString x11 = options_.harnessDir + u"/bench_x11"_s;
    const bool native = nativeViewerNote().isEmpty();
    const bool floor = floorNote().isEmpty();
    const QStringList pictures = pictureArguments(set);
    // The steps are capped at the pictures that follow the first: with 20 steps wanted and 12
    // pictures, 11 are timed. So no step needs to return to a picture already shown, which could
    // be quicker to show again.
    const auto dwell = [&](const QString &figure, int dwellMs) {
        return QStringList{u"--mode=dwell"_s, u"--figure="_s + set.key + figure,
                           u"--dwell-ms=%1"_s.arg(dwellMs),
                           u"--timed-steps=%1"_s.arg(std::min(options_.photoSteps, set.count - 1))}
               << pictures;
    };
    const QStringList prepared = dwell(u"_prepared"_s, options_.preparedDwellMs);
    const QStringList skim = dwell(u"_skim"_s, options_.skimDwellMs);
    const QStringList held = heldArguments(set);
    bool ok = true;
    // The viewers take turns on the same arguments. The bare view is left out where the web engine
    // cannot show the kind of picture, and fillPhotos() then prints a note in place of its rows.
    for (const QStringList &arguments : {prepared, skim, held}) {
        if (set.engineShows)
            ok = runHarness(bare, arguments, bare_) && ok;
        ok = runHarness(lumora, arguments, lumora_) && ok;
        // The viewer option is added to a copy, as the shared argument list serves the other
        // viewers too. These figures go to native_, the same log that runOutside() fills for
        // qimgv, under the same names for the dwell and held runs; after a full run their samples
        // are pooled.
        if (native)
            ok = runHarness(x11, QStringList(arguments) << u"--viewer=qimgv"_s, native_) && ok;
    }
    if (floor) {
        // The ideal viewer needs no time to get ready: the skimming pace will do.
        ok = runHarness(x11, dwell(u"_prepared"_s, options_.skimDwellMs) << u"--viewer=floor"_s,
                        floor_) &&
             ok;
        // The ideal viewer is run only for the prepared step and the held key, the two figures for
        // which fillPhotos() has a row beside it.
        ok = runHarness(x11, QStringList(held) << u"--viewer=floor"_s, floor_) && ok;
    }
    // Each run starts a new process, so it yields the first picture afresh. The runs go round the
    // pictures: with 12 pictures, run 12 shows picture 0 again.
    for (int r = 0; r < options_.firstRuns; ++r) {
        const QStringList first =
            QStringList{u"--mode=first"_s, u"--figure="_s + set.key + u"_first"_s,
                        u"--picture=%1"_s.arg(r % set.count)}
            << pictures;
        if (set.engineShows)
            ok = runHarness(bare, first, bare_) && ok;
        ok = runHarness(lumora, first, lumora_) && ok;
        if (native)
            ok = runHarness(x11, QStringList(first) << u"--viewer=qimgv"_s, native_) && ok;
    }
    return ok;
}

bool Suite::runOutside(const PhotoCorpus::Set &set)
{
    // A missing display is no failure: the set is passed over, and the table gets a note with the
    // reason.
    if (!floorNote().isEmpty())
        return true;
    const QString x11 = options_.harnessDir + u"/bench_x11"_s;
    const bool native = nativeViewerNote().isEmpty();
    const QStringList pictures = pictureArguments(set);
    const QStringList held = heldArguments(set);
    bool ok = true;
    // Interleaved, so that what else runs on the machine falls on all alike.
    for (int r = 0; r < options_.firstRuns; ++r) {
        const QString picture = u"--picture=%1"_s.arg(r % set.count);
        // Two figures for the first picture: _open is taken in a mode of its own, while _start
        // uses the mode "first" under another name, so that its samples do not mix with the _first
        // ones from runPhotoSet().
        const QStringList open =
            QStringList{u"--mode=open"_s, u"--figure="_s + set.key + u"_open"_s, picture}
            << pictures;
        const QStringList start =
            QStringList{u"--mode=first"_s, u"--figure="_s + set.key + u"_start"_s, picture}
            << pictures;
        const auto dwell = [&](const QString &figure, int dwellMs) {
            return QStringList{
                       u"--mode=dwell"_s, u"--figure="_s + set.key + figure,
                       u"--dwell-ms=%1"_s.arg(dwellMs),
                       u"--timed-steps=%1"_s.arg(std::min(options_.photoSteps, set.count - 1))}
                   << pictures;
        };
        const QStringList prepared = dwell(u"_prepared"_s, options_.preparedDwellMs);
        const QStringList skim = dwell(u"_skim"_s, options_.skimDwellMs);
        // All five kinds of run are repeated in every round, not just the first pictures. With 5
        // rounds and 3 bursts a run, each viewer makes 15 bursts.
        for (const QStringList &arguments : {open, start, prepared, skim, held}) {
            if (set.engineShows)
                ok = runHarness(x11, QStringList(arguments) << u"--viewer=bare"_s, bareOutside_) &&
                     ok;
            ok = runHarness(x11, QStringList(arguments) << u"--viewer=lumora"_s, lumoraOutside_) &&
                 ok;
            // qimgv is not run in the open mode. Its time from the start is what fillOutside()
            // sets beside the program's _open figure. The test relies on the mode being the first
            // argument.
            if (native && arguments.first() != u"--mode=open")
                ok = runHarness(x11, QStringList(arguments) << u"--viewer=qimgv"_s, native_) && ok;
        }
    }
    return ok;
}

// Measures steps taken at a person's pace through the made pictures: JPEG forwards and back, PNG
// forwards after a long and after a short wait. Here native is the path of a harness, not the yes
// or no it is in the photograph methods.
bool Suite::runDwellSteps()
{
    const QString lumora = options_.harnessDir + u"/bench_lumora"_s;
    const QString bare = options_.harnessDir + u"/bench_bare"_s;
    const QString native = options_.harnessDir + u"/bench_x11"_s;
    const QStringList jpeg =
        dwellArguments(pictures_, options_.pictures, u"jpg"_s, options_.jpegDwellMs,
                       options_.dwellSteps, u"jpeg_dwell"_s, true);
    const QStringList pngLong =
        dwellArguments(pngs_, options_.pngPictures, u"png"_s, options_.pngLongDwellMs,
                       options_.pngSteps, u"png_long"_s, false);
    const QStringList pngShort =
        dwellArguments(pngs_, options_.pngPictures, u"png"_s, options_.pngShortDwellMs,
                       options_.pngSteps, u"png_short"_s, false);
    bool ok = true;
    for (const QStringList &arguments : {jpeg, pngLong, pngShort}) {
        ok = runHarness(bare, arguments, bare_) && ok;
        ok = runHarness(lumora, arguments, lumora_) && ok;
    }
    // The short PNG wait is left out for qimgv, as fill() has no row that would use it.
    if (nativeViewerNote().isEmpty()) {
        ok = runHarness(native, QStringList(jpeg) << u"--viewer=qimgv"_s, native_) && ok;
        ok = runHarness(native, QStringList(pngLong) << u"--viewer=qimgv"_s, native_) && ok;
    }
    return ok;
}

// Runs one harness to its end and adds its figures to the log only if it succeeded; otherwise it
// leaves one line in failures_ and returns false. It blocks until the process has ended or the
// time limit is reached, so no two harnesses run at once and disturb each other's times.
bool Suite::runHarness(const QString &program, const QStringList &arguments, ResultLog &log)
{
    QProcess harness;
    harness.setWorkingDirectory(startFolder_);
    harness.setProcessChannelMode(QProcess::SeparateChannels);
    harness.setStandardErrorFile(QProcess::nullDevice());
    // The time is taken just before the start and handed over, so that a harness can count from
    // before its own process existed.
    harness.start(program, QStringList(arguments) << u"--spawn-ns=%1"_s.arg(BenchClock::nowNs()));
    const bool finished = harness.waitForFinished(HarnessTimeoutMs);
    const QByteArray output = harness.readAllStandardOutput();
    // The output is first read into a log of its own, to find a failure line without touching the
    // shared log.
    ResultLog own;
    own.read(output);
    const QString name = QFileInfo(program).fileName() + u' ' + arguments.value(0);
    // Killing only asks for the end, so the process is waited for once more; it would otherwise
    // still take up the machine while the next harness is timed.
    if (!finished) {
        harness.kill();
        harness.waitForFinished();
        failures_.append(name + u": did not finish in time"_s);
        return false;
    }
    // A failure the harness named itself is preferred to the bare exit code, since it says why.
    // Either one is enough to reject the run, even if figures were printed before it.
    if (!own.failure().isEmpty() || harness.exitCode() != 0) {
        failures_.append(
            name + u": "_s +
            (own.failure().isEmpty() ? u"exit code %1"_s.arg(harness.exitCode()) : own.failure()));
        return false;
    }
    // Reached only after a good run. Figures from a run broken off halfway would otherwise shift
    // the positions by which difference() pairs its samples.
    log.read(output);
    return true;
}

// Turns the logs into rows in the order they are printed. It changes no log, and viewers that
// could not be run get a note instead of rows.
void Suite::fill(ReportTable &table) const
{
    if (options_.outsideOnly) {
        for (const PhotoCorpus::Set &set : photoSetsRun())
            fillOutside(table, set);
        if (!floorNote().isEmpty())
            table.addNote(u"outside the process: "_s + floorNote());
        return;
    }
    const QString files = QLocale::c().toString(options_.files);
    const QString steps = QLocale::c().toString(options_.steps);
    // The last two numbers are the most that the median and the 95th percentile may be, as
    // multiples of the baseline's. With a bare median of 400 ms, 1.10 allows 440 ms.
    table.addRatio(u"start-up (ms)"_s, lumora_.figure(u"startup_ms"_s), u"bare view"_s,
                   bare_.figure(u"startup_ms"_s), 1.10, 1.20);
    table.addRatio(u"step, %1 pictures (ms)"_s.arg(options_.pictures), lumora_.figure(u"step_ms"_s),
                   u"bare view"_s, bare_.figure(u"step_ms"_s), 1.10, 1.20);
    // The program is compared with itself here: a step in the large folder against one in the
    // small, so the row shows what the number of files costs.
    table.addRatio(u"step, %1 files (ms)"_s.arg(files), lumora_.figure(u"large_step_ms"_s),
                   u"step, %1 pictures"_s.arg(options_.pictures),
                   lumora_.figure(u"small_step_ms"_s), 1.10, 1.20);
    // One set of ls times serves as the baseline of the three file operations and is then a row
    // itself beside readdir, without a target, to show what the listing costs.
    const Samples ls = lumora_.figure(u"ls_ms"_s);
    table.addRatio(u"Open, %1 files (ms)"_s.arg(files), lumora_.figure(u"open_ms"_s), u"ls -1v"_s,
                   ls, 1.5, 0);
    table.addRatio(u"Rename, %1 files (ms)"_s.arg(files), lumora_.figure(u"rename_ms"_s),
                   u"ls -1v"_s, ls, 1.5, 0);
    table.addRatio(u"Delete, %1 files (ms)"_s.arg(files), lumora_.figure(u"delete_ms"_s),
                   u"ls -1v"_s, ls, 1.5, 0);
    table.addRatio(u"ls -1v, %1 files (ms)"_s.arg(files), ls, u"readdir alone"_s,
                   lumora_.figure(u"readdir_ms"_s), 0, 0);

    // A person's steps: each a while after the picture before it appeared.
    const QString jpegRow = u"Space after %1 s, JPEG (ms)"_s.arg(options_.jpegDwellMs / 1000.0);
    // The limit is far below 1 because the next picture is to be ready before the key comes: if
    // the bare view takes 200 ms, the program may take 30.
    table.addRatio(jpegRow, lumora_.figure(u"jpeg_dwell_ms"_s), u"bare view"_s,
                   bare_.figure(u"jpeg_dwell_ms"_s), 0.15, 0);
    const QString pngLongRow =
        u"Space after %1 s, PNG (ms)"_s.arg(options_.pngLongDwellMs / 1000.0);
    table.addRatio(pngLongRow, lumora_.figure(u"png_long_ms"_s), u"bare view"_s,
                   bare_.figure(u"png_long_ms"_s), 0, 0);
    const QString note = nativeViewerNote();
    if (note.isEmpty()) {
        table.addRatio(jpegRow, lumora_.figure(u"jpeg_dwell_ms"_s), u"qimgv"_s,
                       native_.figure(u"jpeg_dwell_ms"_s), 1.0, 0);
        table.addRatio(pngLongRow, lumora_.figure(u"png_long_ms"_s), u"qimgv"_s,
                       native_.figure(u"png_long_ms"_s), 1.0, 0);
    } else {
        table.addNote(u"qimgv: "_s + note);
    }
    // After the short wait the limit is 500 ms outright, not a multiple of the bare view's time,
    // which is shown only for scale.
    table.addLimit(u"Space after %1 s, PNG (ms)"_s.arg(options_.pngShortDwellMs / 1000.0),
                   lumora_.figure(u"png_short_ms"_s), u"bare view"_s,
                   bare_.figure(u"png_short_ms"_s), 500);
    table.addRatio(u"Backspace after %1 s, JPEG (ms)"_s.arg(options_.jpegDwellMs / 1000.0),
                   lumora_.figure(u"jpeg_dwell_back_ms"_s), u"bare view"_s,
                   bare_.figure(u"jpeg_dwell_back_ms"_s), 1.10, 0);

    fillPhotos(table);

    const Samples lumoraOne = lumora_.figure(u"memory_one_kb"_s);
    const Samples bareOne = bare_.figure(u"memory_one_kb"_s);
    const Samples lumoraAfter = lumora_.figure(u"memory_after_kb"_s);
    const Samples bareAfter = bare_.figure(u"memory_after_kb"_s);
    table.addRatio(u"PSS, one picture (MB)"_s, inMegabytes(lumoraOne), u"bare view"_s,
                   inMegabytes(bareOne), MemoryRatio, 0);
    table.addRatio(u"PSS, after %1 steps (MB)"_s.arg(steps), inMegabytes(lumoraAfter),
                   u"bare view"_s, inMegabytes(bareAfter), MemoryRatio, 0);
    // The address history keeps one entry a step, a few hundred bytes each.
    const double historyMb = double(options_.steps) * 0.5 / 1024.0;
    // The allowance is half a kilobyte a step but never under 4 MB: 1,000 steps come to about 0.49
    // MB, so 4 applies, and the history decides only above 8,192 steps. The growth is subtracted
    // run by run before the conversion, not taken from two medians.
    table.addExcess(u"PSS growth, %1 steps (MB)"_s.arg(steps),
                    inMegabytes(difference(lumoraAfter, lumoraOne)), u"bare view"_s,
                    inMegabytes(difference(bareAfter, bareOne)), std::max(historyMb, 4.0));
}

// Goes through every set, not just those run, so that a kind without rows still gets a note saying
// why. The rows from inside the process come first, and those from outside follow after the loop.
void Suite::fillPhotos(ReportTable &table) const
{
    const QString native = nativeViewerNote();
    const QString floor = floorNote();
    for (const PhotoCorpus::Set &set : photos_.sets()) {
        if (!set.missing.isEmpty()) {
            table.addNote(set.label + u": no rows, "_s + set.missing);
            continue;
        }
        // Asks the same method that chose the sets for the runs, so the rows agree with what was
        // measured.
        const QList<PhotoCorpus::Set> run = photoSetsRun();
        if (std::none_of(run.cbegin(), run.cend(),
                         [&](const PhotoCorpus::Set &taken) { return taken.key == set.key; })) {
            table.addNote(set.label + u": no rows, the run takes %1 kind(s) of photograph"_s.arg(
                                          options_.photoKinds));
            continue;
        }
        // Four views of the logs under one set's key: the same ending, such as _prepared_ms,
        // fetches the matching figure of each viewer.
        const auto lumora = [&](const QString &figure) { return lumora_.figure(set.key + figure); };
        const auto bare = [&](const QString &figure) { return bare_.figure(set.key + figure); };
        const auto qimgv = [&](const QString &figure) { return native_.figure(set.key + figure); };
        const auto ideal = [&](const QString &figure) { return floor_.figure(set.key + figure); };
        const QString prepared =
            u"%1, Space after %2 s (ms)"_s.arg(set.label).arg(options_.preparedDwellMs / 1000.0);
        const QString skim =
            u"%1, Space after %2 s (ms)"_s.arg(set.label).arg(options_.skimDwellMs / 1000.0);
        const QString each = set.label + u", held Space, each (ms)"_s;
        const QString last = set.label + u", held Space, last (ms)"_s;
        const QString first = set.label + u", first after Open (ms)"_s;

        if (set.engineShows) {
            // Both limits are 0, so this row is shown without a target; the skimming and held rows
            // below must be no slower than the bare view.
            table.addRatio(prepared, lumora(u"_prepared_ms"_s), u"bare view"_s,
                           bare(u"_prepared_ms"_s), 0, 0);
            table.addRatio(skim, lumora(u"_skim_ms"_s), u"bare view"_s, bare(u"_skim_ms"_s), 1.0,
                           0);
            table.addRatio(each, lumora(u"_held_each_ms"_s), u"bare view"_s,
                           bare(u"_held_each_ms"_s), 1.0, 0);
            table.addRatio(last, lumora(u"_held_last_ms"_s), u"bare view"_s,
                           bare(u"_held_last_ms"_s), 1.0, 0);
            table.addRatio(first, lumora(u"_first_ms"_s), u"bare view"_s, bare(u"_first_ms"_s), 0,
                           0);
        } else {
            table.addNote(set.label +
                          u": no bare view rows, the web engine shows no such picture"_s);
        }
        // Inside the process a picture counts as shown once the engine's view
        // has drawn it; a picture the engine cannot show is drawn there by a
        // page of ours, under a preview that shows it first. Its times beside
        // qimgv's are those taken from outside, on the server's pixels.
        if (!set.engineShows) {
            table.addNote(set.label + u": inside the process, the times to the engine's page "
                                      u"under the preview; beside qimgv only from outside"_s);
        } else if (native.isEmpty()) {
            table.addRatio(prepared, lumora(u"_prepared_ms"_s), u"qimgv"_s,
                           qimgv(u"_prepared_ms"_s), 1.0, 0);
            table.addRatio(skim, lumora(u"_skim_ms"_s), u"qimgv"_s, qimgv(u"_skim_ms"_s), 1.0, 0);
            table.addRatio(each, lumora(u"_held_each_ms"_s), u"qimgv"_s, qimgv(u"_held_each_ms"_s),
                           1.0, 0);
            table.addRatio(last, lumora(u"_held_last_ms"_s), u"qimgv"_s, qimgv(u"_held_last_ms"_s),
                           1.0, 0);
            // qimgv has no figure for opening a file in a running program, so its time from the
            // start of its process stands beside the program's.
            table.addRatio(first, lumora(u"_first_ms"_s), u"qimgv from its start"_s,
                           qimgv(u"_first_ms"_s), 1.0, 0);
        }
        if (floor.isEmpty()) {
            // The ideal viewer is there for scale only: neither row has a target.
            table.addRatio(prepared, lumora(u"_prepared_ms"_s), u"ideal viewer"_s,
                           ideal(u"_prepared_ms"_s), 0, 0);
            table.addRatio(last, lumora(u"_held_last_ms"_s), u"ideal viewer"_s,
                           ideal(u"_held_last_ms"_s), 0, 0);
        }
        // For a kind the engine cannot show, the bare view was never run and its part reads "0 of
        // 0".
        table.addNote(u"%1, first after Open: seen drawn in part in %2 runs (bare view: %3)"_s.arg(
            set.label, inRuns(lumora(u"_first_banded"_s)), inRuns(bare(u"_first_banded"_s))));
        addHeldNote(table, set, QString(), lumora_, bare_);
    }
    for (const PhotoCorpus::Set &set : photoSetsRun())
        fillOutside(table, set);
    if (!native.isEmpty())
        table.addNote(u"qimgv on the photographs: "_s + native);
    if (!floor.isEmpty())
        table.addNote(u"ideal viewer, and the runs from outside: "_s + floor);
}

// Adds one set's rows for the runs timed from outside the process. Without a display it adds
// nothing; the callers write the note, so that it appears once and not for every set.
void Suite::fillOutside(ReportTable &table, const PhotoCorpus::Set &set) const
{
    if (!floorNote().isEmpty())
        return;
    const bool native = nativeViewerNote().isEmpty();
    // The program and the bare view have logs of their own for the outside runs, because the
    // figures carry the same names as those from inside and would otherwise mix.
    const auto lumora = [&](const QString &figure) {
        return lumoraOutside_.figure(set.key + figure);
    };
    const auto bare = [&](const QString &figure) { return bareOutside_.figure(set.key + figure); };
    const auto qimgv = [&](const QString &figure) { return native_.figure(set.key + figure); };
    const QString open = set.label + u", first after Open, outside (ms)"_s;
    const QString start = set.label + u", first from start, outside (ms)"_s;
    const QString prepared = u"%1, Space after %2 s, outside (ms)"_s.arg(set.label).arg(
        options_.preparedDwellMs / 1000.0);
    const QString skim =
        u"%1, Space after %2 s, outside (ms)"_s.arg(set.label).arg(options_.skimDwellMs / 1000.0);
    const QString each = set.label + u", held Space, each, outside (ms)"_s;
    const QString last = set.label + u", held Space, last, outside (ms)"_s;
    if (set.engineShows) {
        table.addRatio(open, lumora(u"_open_ms"_s), u"bare view"_s, bare(u"_open_ms"_s), 0, 0);
        table.addRatio(start, lumora(u"_start_ms"_s), u"bare view"_s, bare(u"_start_ms"_s), 0, 0);
        table.addRatio(prepared, lumora(u"_prepared_ms"_s), u"bare view"_s, bare(u"_prepared_ms"_s),
                       1.0, 0);
        table.addRatio(skim, lumora(u"_skim_ms"_s), u"bare view"_s, bare(u"_skim_ms"_s), 1.0, 0);
        table.addRatio(each, lumora(u"_held_each_ms"_s), u"bare view"_s, bare(u"_held_each_ms"_s),
                       1.0, 0);
        table.addRatio(last, lumora(u"_held_last_ms"_s), u"bare view"_s, bare(u"_held_last_ms"_s),
                       1.0, 0);
    }
    if (native) {
        // The start figure of qimgv is used for both rows: opening in a running program, and
        // starting the program, must each take no longer than qimgv's start.
        table.addRatio(open, lumora(u"_open_ms"_s), u"qimgv from its start"_s,
                       qimgv(u"_start_ms"_s), 1.0, 0);
        table.addRatio(start, lumora(u"_start_ms"_s), u"qimgv from its start"_s,
                       qimgv(u"_start_ms"_s), 1.0, 0);
        table.addRatio(prepared, lumora(u"_prepared_ms"_s), u"qimgv"_s, qimgv(u"_prepared_ms"_s),
                       1.0, 0);
        table.addRatio(skim, lumora(u"_skim_ms"_s), u"qimgv"_s, qimgv(u"_skim_ms"_s), 1.0, 0);
        table.addRatio(each, lumora(u"_held_each_ms"_s), u"qimgv"_s, qimgv(u"_held_each_ms"_s), 1.0,
                       0);
        table.addRatio(last, lumora(u"_held_last_ms"_s), u"qimgv"_s, qimgv(u"_held_last_ms"_s), 1.0,
                       0);
    }
    // The note is left with its bracket open, so that qimgv's count can be added for the start,
    // the only one of the two it was run for; the bracket is closed as the note goes to the table.
    for (const QString &figure : {u"_open"_s, u"_start"_s}) {
        QString note = u"%1, first %2, outside: seen drawn in part in %3 runs (bare view: %4"_s.arg(
            set.label, figure == u"_open" ? u"after Open"_s : u"from start"_s,
            inRuns(lumora(figure + u"_banded"_s)), inRuns(bare(figure + u"_banded"_s)));
        if (native && figure == u"_start")
            note += u", qimgv: "_s + inRuns(qimgv(figure + u"_banded"_s));
        table.addNote(note + u')');
        // With no samples the median is 0, so the note then reads 0.0 ms beside "0 of 0" runs.
        const Samples lag = lumora(figure + u"_caption_lag_ms"_s);
        table.addNote(u"%1, first %2, outside: the caption named the file before its picture "
                      u"was whole in %3 runs; it named it a median %4 ms after"_s.arg(
                          set.label, figure == u"_open" ? u"after Open"_s : u"from start"_s,
                          inRuns(lumora(figure + u"_caption_early"_s)),
                          QString::number(lag.median(), 'f', 1)));
    }
    addHeldNote(table, set, u", outside"_s, lumoraOutside_, bareOutside_);
}

// Shared by the inside and outside notes: the caller passes the matching pair of logs and the word
// that tells them apart.
void Suite::addHeldNote(ReportTable &table, const PhotoCorpus::Set &set, const QString &where,
                        const ResultLog &lumora, const ResultLog &bare) const
{
    const QString figure = set.key + u"_held"_s;
    QString note = u"%1, held Space%2: the caption ended on the last file in %3 bursts; pictures "
                   u"never seen: %4 (bare view: %5"_s.arg(
                       set.label, where, inRuns(lumora.figure(figure + u"_caption"_s)),
                       neverSeen(lumora.figure(figure + u"_skipped"_s), set.count),
                       neverSeen(bare.figure(figure + u"_skipped"_s), set.count));
    // qimgv's count comes from native_ whichever logs were passed. After a full run it covers the
    // bursts of both passes, so its total can be larger than that of the other viewers in the same
    // note.
    if (nativeViewerNote().isEmpty())
        note += u", qimgv: "_s + neverSeen(native_.figure(figure + u"_skipped"_s), set.count);
    table.addNote(note + u')');
}
