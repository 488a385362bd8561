#pragma once

#include <QString>

// What the runner asks of one harness process, passed as --name=value words.
struct HarnessOptions
{
    QString mode; // startup, step, dwell, held, first, large, or serve: shown for a probe outside
    qint64 spawnNs = 0;    // BenchClock reading just before the process was started
    QString folder;        // the pictures, or the large folder
    QString pictureFolder; // with the large folder: the pictures, stepped through for comparison
    int pictures = 0;      // how many pictures the folder of pictures holds
    int files = 0;         // how many files the large folder holds
    int timedSteps = 0;    // steps whose time is reported
    int steps = 0;         // steps in all before memory is read again
    int repeat = 1;        // repetitions inside the process
    int timeoutMs = 60000; // the longest any one wait may take
    QString suffix = QStringLiteral("jpg"); // how the pictures' names end
    int dwellMs = 0;   // with dwell: how long each picture stays on show before a step
    bool back = false; // with dwell: also step back after each step, and forward again
    QString figure;    // with dwell, held and first: the name the times are reported under
    QString looks;     // the looks of photographs, written by the runner; none: made pictures
    int bursts = 0;    // with held: how many bursts of keys
    int picture = 0;   // with first: the picture opened
    QString viewer; // for the X server's harness: qimgv, floor (the ideal viewer), lumora or bare
    bool openAtStart = false; // with serve: opens the picture as soon as the window is ready

    static HarnessOptions parse(int argc, char *argv[]);
};
