/*
 * Works out quantiles on a sorted copy, so values() keeps the order of adding.
 */
#include "bench/samples.h"

#include <algorithm>
#include <cmath>

double Samples::quantile(double fraction) const
{
    if (values_.isEmpty())
        return 0;
    QList<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    // For 10, 20, 30, 40 at 0.95 the position is 2.85: 30 * 0.15 + 40 * 0.85 = 38.5.
    const double position = fraction * double(sorted.size() - 1);
    const auto below = qsizetype(std::floor(position));
    const qsizetype above = std::min(below + 1, sorted.size() - 1);
    const double weight = position - double(below);
    return sorted.at(below) * (1 - weight) + sorted.at(above) * weight;
}
