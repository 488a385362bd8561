/*
 * Keeps the pictures of a folder and their looks in two lists matched by index. They are either
 * worked out from the fixture rules or read from a text file in the form save() writes, and
 * forHarness() decides by whether a looks file was named.
 */
#include "bench/pictureset.h"

#include "bench/harnessoptions.h"
#include "bench/picturefixtures.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

// Both lists must be equally long, since count() goes by the names alone.
PictureSet::PictureSet(QString folder, QStringList names, QList<PictureLook> looks)
    : folder_(std::move(folder)), names_(std::move(names)), looks_(std::move(looks))
{
}

PictureSet PictureSet::fixtures(const QString &folder, int count, const QString &suffix)
{
    QStringList names;
    QList<PictureLook> looks;
    for (int i = 0; i < count; ++i) {
        names.append(PictureFixtures::pictureName(i, suffix));
        looks.append(PictureLook::uniform(PictureFixtures::tint(i, count)));
    }
    return {folder, names, looks};
}

std::optional<PictureSet> PictureSet::load(const QString &folder, const QString &looksFile)
{
    QFile file(looksFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QStringList names;
    QList<PictureLook> looks;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        // A tab at position 0 would mean an empty name, and -1 no tab at all. One bad line rejects
        // the whole file.
        const std::optional<PictureLook> look =
            tab > 0 ? PictureLook::fromText(line.mid(tab + 1)) : std::nullopt;
        if (!look)
            return std::nullopt;
        names.append(line.left(tab));
        looks.append(*look);
    }
    if (names.isEmpty())
        return std::nullopt;
    return PictureSet(folder, names, looks);
}

std::optional<PictureSet> PictureSet::forHarness(const HarnessOptions &options)
{
    if (options.looks.isEmpty())
        return fixtures(options.folder, options.pictures, options.suffix);
    return load(options.folder, options.looks);
}

bool PictureSet::save(const QString &looksFile) const
{
    // The file takes its final name only on commit(), which also reports earlier write errors, so
    // the single writes are not checked.
    QSaveFile file(looksFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (int i = 0; i < count(); ++i)
        file.write((names_.at(i) + u'\t' + looks_.at(i).toText() + u'\n').toUtf8());
    return file.commit();
}
