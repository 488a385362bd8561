#pragma once

#include "bench/samples.h"

#include <QHash>
#include <QList>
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
    // Writes a held key's figures: the time from each picture's key until it
    // was seen, that of the last one, and how many were never seen. Both
    // lists are by picture, 1 to last, 0 where nothing happened.
    static void reportHeld(const QString &figure, const QList<qint64> &keyNs,
                           const QList<qint64> &seenNs, int last);

    // Reads what a harness printed, adding each figure to its samples.
    void read(const QByteArray &output);
    Samples figure(const QString &name) const { return figures_.value(name); }
    QString failure() const { return failure_; }

private:
    QHash<QString, Samples> figures_;
    QString failure_;
};
