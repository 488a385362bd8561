/*
 * Times a listing of a folder in two ways, through a child process and through direct directory
 * reads, with -1 standing for failure in both.
 */
#include "bench/folderbaselines.h"

#include "bench/benchclock.h"

#include <QFile>
#include <QProcess>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace FolderBaselines {

double lsMs(const QString &folder)
{
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    const qint64 start = BenchClock::nowNs();
    ls.start(u"ls"_s, {u"-1v"_s, folder});
    // A process that cannot start, one that outlasts a minute and one that exits with an error all
    // give -1.
    if (!ls.waitForFinished(60000) || ls.exitCode() != 0)
        return -1;
    return BenchClock::msSince(start);
}

double readdirMs(const QString &folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    const qint64 start = BenchClock::nowNs();
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(encoded.constData()), closedir);
    if (!dir)
        return -1;
    while (const dirent *entry = readdir(dir.get()))
        names.emplace_back(entry->d_name);
    // The time is taken before the directory is closed, which happens as dir goes out of scope.
    return BenchClock::msSince(start);
}

} // namespace FolderBaselines
