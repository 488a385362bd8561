#pragma once

#include <QSize>
#include <QString>

// How big and how often: the full suite by default, a tiny one for the smoke
// run that keeps the benchmark from rotting.
struct SuiteOptions
{
    int startupRuns = 10;
    int stepRuns = 4;
    int pictures = 20;
    QSize pictureSize{4000, 3000};
    int timedSteps = 40;
    int steps = 1000;
    int files = 100000;
    int largeRepeat = 7;
    int largeSteps = 5;
    // Steps taken a while after the picture on show appeared. Fewer steps
    // than pictures, since the native viewer stops at the end of a folder.
    int dwellSteps = 10;
    int jpegDwellMs = 1000;
    int pngPictures = 4;
    QSize pngSize{4096, 4096};
    int pngSteps = 3;
    int pngLongDwellMs = 3000;
    int pngShortDwellMs = 1000;
    // The photographs: how many of each kind, at what scale of their own
    // size, and the runs on them. Steps stay below the number of pictures,
    // since the native viewer stops at the end of a folder.
    int photoKinds = 3; // how many of the kinds (4096² JPEG and PNG, 1080p PNG) are run
    int photoPictures = 6;
    double photoScale = 1.0;
    int photoSteps = 4;
    int preparedDwellMs = 3000;
    int skimDwellMs = 500;
    int heldBursts = 3;
    int heldDwellMs = 1000;
    int firstRuns = 3;
    // Only the runs timed from outside on the X display: the program and the
    // bare view served there beside qimgv, on the photographs.
    bool outsideOnly = false;
    // The one kind of photograph run, by its key (jpeg4096, png4096,
    // png1080, or one made only when asked for: jpeg8000, png8000, tiff4096,
    // heic4096, jxl4096); empty: as many kinds as photoKinds says.
    QString photoSet;
    QString harnessDir;

    static SuiteOptions smoke();
    // Reads --smoke, --startup-runs=, --step-runs=, --steps=, --files=,
    // --large-repeat=, --first-runs=, --outside and --photos=KEY from the
    // runner's own arguments.
    static SuiteOptions parse(const QStringList &arguments);
};
