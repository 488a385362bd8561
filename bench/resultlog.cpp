#include "bench/resultlog.h"

#include <QList>
#include <cstdio>

void ResultLog::report(const QString &name, double value)
{
    std::printf("%s %.6f\n", qPrintable(name), value);
    std::fflush(stdout);
}

void ResultLog::fail(const QString &why)
{
    std::printf("failed %s\n", qPrintable(why));
    std::fflush(stdout);
}

void ResultLog::read(const QByteArray &output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype space = line.indexOf(' ');
        if (space <= 0)
            continue;
        const QString name = QString::fromUtf8(line.left(space));
        if (name == u"failed") {
            failure_ = QString::fromUtf8(line.mid(space + 1));
            continue;
        }
        bool ok = false;
        const double value = line.mid(space + 1).toDouble(&ok);
        if (ok)
            figures_[name].add(value);
    }
}
