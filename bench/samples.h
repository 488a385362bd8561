#pragma once

#include <QList>

// A set of measurements of one figure and the statistics the report shows.
class Samples
{
public:
    void add(double value) { values_.append(value); }
    void append(const Samples &other) { values_.append(other.values_); }
    qsizetype count() const { return values_.size(); }
    bool isEmpty() const { return values_.isEmpty(); }
    // In the order they were added.
    const QList<double> &values() const { return values_; }

    // The value below which the given fraction (0 .. 1) of the samples lie,
    // interpolated between neighbours; 0 when there are none.
    double quantile(double fraction) const;
    double median() const { return quantile(0.5); }
    double p95() const { return quantile(0.95); }
    // The interquartile range: the spread of the middle half.
    double spread() const { return quantile(0.75) - quantile(0.25); }

private:
    QList<double> values_;
};
