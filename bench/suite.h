#pragma once

#include "bench/photocorpus.h"
#include "bench/resultlog.h"
#include "bench/suiteoptions.h"

#include <QStringList>
#include <QTemporaryDir>

class ReportTable;

// Runs every benchmark once through: makes the pictures and the large folder,
// starts each harness process the options ask for, program and baseline in
// turn, and gathers what they report.
class Suite
{
public:
    explicit Suite(SuiteOptions options);

    // False, with failures() telling why, if a fixture or a harness failed.
    bool run();
    void fill(ReportTable &table) const;
    QStringList failures() const { return failures_; }

private:
    bool makeFixtures();
    // The steps after a pause, for the program, the bare view and, where it
    // can run, the native viewer.
    bool runDwellSteps();
    QStringList dwellArguments(const QString &folder, int pictures, const QString &suffix,
                               int dwellMs, int steps, const QString &figure, bool back) const;
    // The runs on the photographs: prepared steps, skimming, a held key and
    // the first picture after Open, each for the program, the bare view and,
    // where they can run, the native and the ideal viewer.
    bool runPhotos();
    bool runPhotoSet(const PhotoCorpus::Set &set);
    // The folder, looks and count of a set, as every harness on it takes them.
    static QStringList pictureArguments(const PhotoCorpus::Set &set);
    // Bursts of a held Space on a set, as the in-process harnesses and the
    // one outside take them.
    QStringList heldArguments(const PhotoCorpus::Set &set) const;
    // The same photographs timed from outside on the X display: the program
    // and the bare view served there, each started anew, beside qimgv.
    bool runOutside(const PhotoCorpus::Set &set);
    void fillOutside(ReportTable &table, const PhotoCorpus::Set &set) const;
    // The photograph sets the runs take: as many as the options ask for, of
    // those that could be made.
    QList<PhotoCorpus::Set> photoSetsRun() const;
    void fillPhotos(ReportTable &table) const;
    // How often the program's caption ended on a held Space's last file, and
    // how many of the pictures keyed the program, the bare view and qimgv
    // never showed; where tells the runs apart (", outside").
    void addHeldNote(ReportTable &table, const PhotoCorpus::Set &set, const QString &where,
                     const ResultLog &lumora, const ResultLog &bare) const;
    // The figures of the native viewer in this run, or "not installed" or
    // "no display" when there are none.
    QString nativeViewerNote() const;
    // The figures of the ideal viewer: "no display" when there are none.
    QString floorNote() const;
    // Starts one harness and waits for it; its figures go into log.
    bool runHarness(const QString &program, const QStringList &arguments, ResultLog &log);

    SuiteOptions options_;
    QTemporaryDir work_;
    QString pictures_;
    QString pngs_;
    QString large_;
    QString startFolder_;
    ResultLog lumora_;
    ResultLog bare_;
    ResultLog native_;
    ResultLog floor_;
    ResultLog lumoraOutside_;
    ResultLog bareOutside_;
    PhotoCorpus photos_;
    QStringList failures_;
};
