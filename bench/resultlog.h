#pragma once

#include "bench/samples.h"

#include <QHash>
#include <QString>

// The figures a harness reports to the runner, one "name value" line each on
// its standard output, and the runner's reading of them.
class ResultLog
{
public:
    // Writes one figure to standard output at once.
    static void report(const QString &name, double value);
    // Writes a line that the runner shows as the harness's failure.
    static void fail(const QString &why);

    // Reads what a harness printed, adding each figure to its samples.
    void read(const QByteArray &output);
    Samples figure(const QString &name) const { return figures_.value(name); }
    QString failure() const { return failure_; }

private:
    QHash<QString, Samples> figures_;
    QString failure_;
};
