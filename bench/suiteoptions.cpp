/*
 * Fills in the benchmark's settings, either the defaults or a tiny set for the smoke run, and then
 * lays the command line's words over them. The base is picked before the values are read, so a
 * number given beside --smoke replaces the tiny one wherever the two words stand.
 */
#include "bench/suiteoptions.h"

#include <QStringList>

using namespace Qt::StringLiterals;

SuiteOptions SuiteOptions::smoke()
{
    SuiteOptions options;
    options.startupRuns = 1;
    options.stepRuns = 1;
    options.pictures = 3;
    options.pictureSize = QSize(320, 240);
    options.timedSteps = 3;
    options.steps = 6;
    options.files = 200;
    options.largeRepeat = 1;
    options.largeSteps = 2;
    // Two steps over three pictures stay inside the folder, as the native viewer needs.
    options.dwellSteps = 2;
    options.jpegDwellMs = 100;
    options.pngPictures = 3;
    options.pngSize = QSize(320, 240);
    options.pngSteps = 2;
    options.pngLongDwellMs = 100;
    options.pngShortDwellMs = 100;
    options.photoKinds = 1;
    options.photoPictures = 3;
    options.photoScale = 0.125;
    options.photoSteps = 1;
    options.preparedDwellMs = 100;
    options.skimDwellMs = 100;
    options.heldBursts = 1;
    options.heldDwellMs = 100;
    options.firstRuns = 1;
    return options;
}

SuiteOptions SuiteOptions::parse(const QStringList &arguments)
{
    SuiteOptions options = arguments.contains(u"--smoke"_s) ? smoke() : SuiteOptions();
    options.outsideOnly = arguments.contains(u"--outside"_s);
    for (const QString &word : arguments) {
        const qsizetype equals = word.indexOf(u'=');
        // --smoke and --outside have no equals sign and are passed over here; they were looked up
        // above.
        if (equals < 0)
            continue;
        const QString name = word.left(equals);
        // Gives 0 for text that is no number, as with --photos=png4096, whose key is read as text
        // instead.
        const int value = word.mid(equals + 1).toInt();
        if (name == u"--photos")
            options.photoSet = word.mid(equals + 1);
        if (name == u"--startup-runs")
            options.startupRuns = value;
        else if (name == u"--step-runs")
            options.stepRuns = value;
        else if (name == u"--steps")
            options.steps = value;
        else if (name == u"--files")
            options.files = value;
        else if (name == u"--large-repeat")
            options.largeRepeat = value;
        else if (name == u"--first-runs")
            options.firstRuns = value;
    }
    return options;
}
