#pragma once

#include "bench/samples.h"

#include <QList>
#include <QString>
#include <QStringList>

// The printed result: one row per figure, each beside the baseline measured
// in the same run, as a ratio, against its target.
class ReportTable
{
public:
    // A figure whose median and 95th percentile, divided by the baseline's,
    // must stay within the limits; a limit of 0 is none.
    void addRatio(const QString &figure, const Samples &subject, const QString &baseline,
                  const Samples &reference, double maxMedian, double maxP95);
    // A figure whose median may exceed the baseline's by at most maxExcess.
    void addExcess(const QString &figure, const Samples &subject, const QString &baseline,
                   const Samples &reference, double maxExcess);
    // A figure whose median must stay at or below maxMedian itself; the
    // baseline is shown beside it for scale.
    void addLimit(const QString &figure, const Samples &subject, const QString &baseline,
                  const Samples &reference, double maxMedian);
    // A line of its own below the rows, such as why a figure is missing.
    void addNote(const QString &note);

    QString text() const;
    // True when every row with a target meets it.
    bool allMet() const;

private:
    struct Row
    {
        QString figure;
        Samples subject;
        QString baseline;
        Samples reference;
        QString target;
        bool hasTarget = false;
        bool met = true;
        bool ratio = true;
    };

    QList<Row> rows_;
    QStringList notes_;
};
