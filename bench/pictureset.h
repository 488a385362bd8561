#pragma once

#include "bench/picturelook.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct HarnessOptions;

// The pictures of one folder a harness steps through, in the folder's order,
// each with its look on the screen: the made pictures of one tint each, or
// photographs whose looks the runner measured and wrote beside the folder.
class PictureSet
{
public:
    PictureSet(QString folder, QStringList names, QList<PictureLook> looks);

    // The made pictures: count of them, named by PictureFixtures.
    static PictureSet fixtures(const QString &folder, int count, const QString &suffix);
    // Reads a file written by save(); nullopt if it cannot be read.
    static std::optional<PictureSet> load(const QString &folder, const QString &looksFile);
    // The set a harness was given: the looks file when there is one, else the
    // made pictures.
    static std::optional<PictureSet> forHarness(const HarnessOptions &options);

    // One line per picture: its name, a tab, its look.
    bool save(const QString &looksFile) const;

    int count() const { return int(names_.size()); }
    QString folder() const { return folder_; }
    QString name(int i) const { return names_.at(i); }
    QString path(int i) const { return folder_ + u'/' + names_.at(i); }
    const PictureLook &look(int i) const { return looks_.at(i); }

private:
    QString folder_;
    QStringList names_;
    QList<PictureLook> looks_;
};
