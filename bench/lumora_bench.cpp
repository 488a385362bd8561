// Runs the benchmark suite and prints its table: every figure beside the
// baseline measured in the same run.

#include "bench/reporttable.h"
#include "bench/suite.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QSysInfo>
#include <QThread>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString processorName()
{
    QFile cpuinfo(u"/proc/cpuinfo"_s);
    if (!cpuinfo.open(QIODevice::ReadOnly))
        return u"unknown processor"_s;
    const QList<QByteArray> lines = cpuinfo.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("model name"))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
    }
    return u"unknown processor"_s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SuiteOptions options = SuiteOptions::parse(QCoreApplication::arguments());
    options.harnessDir = QCoreApplication::applicationDirPath();
    // The largest photographs are made from wallpapers enlarged to 8000 x 8000
    // pixels, beyond the toolkit's default bound of 128 MB for one image.
    QImageReader::setAllocationLimit(0);

    std::printf("machine: %s, %d threads, %s %s, Qt %s\n", qPrintable(processorName()),
                QThread::idealThreadCount(), qPrintable(QSysInfo::kernelType()),
                qPrintable(QSysInfo::kernelVersion()), qVersion());
    std::fflush(stdout);

    Suite suite(options);
    const bool ran = suite.run();
    ReportTable table;
    suite.fill(table);
    std::printf("%s", qPrintable(table.text()));
    for (const QString &failure : suite.failures())
        std::printf("failed: %s\n", qPrintable(failure));
    if (!table.allMet())
        std::printf("some targets were missed\n");
    // Only a failure to measure fails the run; a missed target is a finding.
    return ran ? 0 : 1;
}
