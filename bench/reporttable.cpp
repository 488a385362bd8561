/*
 * Collects rows that compare a subject's samples with a reference's and prints them as a padded
 * text table. Each add method judges its row against its target at once, by ratio, by difference
 * or by a fixed limit; text() works out the shown ratios afresh, and allMet() joins the verdicts.
 */
#include "bench/reporttable.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString number(double value)
{
    // 3.14159 is shown as 3.14, and 42.26 as 42.3.
    return QString::number(value, 'f', value < 10 ? 2 : 1);
}

QString cell(const QString &text, int width)
{
    // Longer text is not cut, so it pushes the later columns to the right.
    return text.leftJustified(width, u' ');
}

} // namespace

void ReportTable::addRatio(const QString &figure, const Samples &subject, const QString &baseline,
                           const Samples &reference, double maxMedian, double maxP95)
{
    Row row{figure, subject, baseline, reference, {}, maxMedian > 0, true, true};
    if (subject.isEmpty() || reference.isEmpty())
        row.met = false;
    const double median = reference.median() > 0 ? subject.median() / reference.median() : 0;
    const double p95 = reference.p95() > 0 ? subject.p95() / reference.p95() : 0;
    // A bound of 0 or less is not checked. With a bound of 1.25, medians of 12 against 10 give 1.2
    // and pass.
    if (maxMedian > 0) {
        row.target = u"<= %1x"_s.arg(maxMedian, 0, 'f', 2);
        row.met = row.met && median <= maxMedian;
    }
    if (maxP95 > 0) {
        row.target += u", p95 <= %1x"_s.arg(maxP95, 0, 'f', 2);
        row.met = row.met && p95 <= maxP95;
    }
    rows_.append(row);
}

void ReportTable::addExcess(const QString &figure, const Samples &subject, const QString &baseline,
                            const Samples &reference, double maxExcess)
{
    Row row{figure, subject, baseline, reference, u"<= +%1"_s.arg(number(maxExcess)),
            true,   true,    false};
    // Medians of 130 against 120 differ by 10 and meet an excess of 15. Without samples on both
    // sides there is nothing to compare, and the row fails.
    row.met = !subject.isEmpty() && !reference.isEmpty() &&
              subject.median() - reference.median() <= maxExcess;
    rows_.append(row);
}

void ReportTable::addLimit(const QString &figure, const Samples &subject, const QString &baseline,
                           const Samples &reference, double maxMedian)
{
    Row row{figure, subject, baseline, reference, u"<= %1"_s.arg(number(maxMedian)),
            true,   true,    true};
    // The reference is there to be read beside the subject and has no part in the verdict.
    row.met = !subject.isEmpty() && subject.median() <= maxMedian;
    rows_.append(row);
}

void ReportTable::addNote(const QString &note)
{
    notes_.append(note);
}

QString ReportTable::text() const
{
    // Widths, header and row cells match by position, so a new column needs an entry in all three.
    const QList<int> widths{40, 4, 9, 9, 8, 22, 9, 9, 8, 8, 26, 4};
    const QStringList header{u"figure"_s, u"n"_s,        u"median"_s, u"p95"_s,
                             u"IQR"_s,    u"baseline"_s, u"median"_s, u"p95"_s,
                             u"ratio"_s,  u"p95 r."_s,   u"target"_s, u"met"_s};
    QString out;
    const auto line = [&](const QStringList &cells) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            out += cell(cells.at(i), widths.at(i)) + u' ';
        // Cuts the padding after the last cell. trimmed() works on the whole text so far, so the
        // line break is added after it.
        out = out.trimmed() + u'\n';
    };
    line(header);
    for (const Row &row : rows_) {
        // Guards both divisions; otherwise the ratio columns show a dash. Rows judged by
        // difference show that difference in the ratio column instead.
        const bool divisible = row.reference.median() > 0 && row.reference.p95() > 0;
        const QString ratio =
            !row.ratio  ? u"%1"_s.arg(number(row.subject.median() - row.reference.median()))
            : divisible ? number(row.subject.median() / row.reference.median())
                        : u"-"_s;
        const QString p95Ratio =
            row.ratio && divisible ? number(row.subject.p95() / row.reference.p95()) : u"-"_s;
        line({row.figure, QString::number(row.subject.count()), number(row.subject.median()),
              number(row.subject.p95()), number(row.subject.spread()), row.baseline,
              number(row.reference.median()), number(row.reference.p95()), ratio, p95Ratio,
              row.hasTarget ? row.target : u"-"_s,
              row.hasTarget ? (row.met ? u"yes"_s : u"NO"_s) : u"-"_s});
    }
    for (const QString &note : notes_)
        out += note + u'\n';
    return out;
}

bool ReportTable::allMet() const
{
    // A table without rows counts as met.
    return std::all_of(rows_.cbegin(), rows_.cend(), [](const Row &row) { return row.met; });
}
