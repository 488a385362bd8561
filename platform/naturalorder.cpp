/*
 * Orders names so that numbers inside them count by value: img2 comes before img10. Each name is
 * cut once into a key of text and digit runs, and keys are compared run by run; ties fall to run
 * count, then leading zeros, then the plain strings. Text follows the default locale's collation,
 * ignoring case.
 */
#include "platform/naturalorder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// One name cut into alternating runs: text runs carry the collator's key,
// digit runs their digits without leading zeros.
struct Run
{
    bool digits = false;
    QString text;
    QCollatorSortKey key;
    qsizetype leadingZeros = 0;
};

struct SortKey
{
    std::vector<Run> runs;
};

QCollator makeCollator()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    return collator;
}

SortKey makeKey(const QCollator &collator, const QString &name)
{
    SortKey key;
    qsizetype i = 0;
    const qsizetype n = name.size();
    while (i < n) {
        // Only ASCII digits form digit runs, because the zero stripping and the digit comparison
        // work on those characters; digits of other scripts stay in text runs.
        const bool digits = name.at(i).isDigit() && name.at(i).unicode() < 128;
        qsizetype j = i;
        while (j < n && (name.at(j).isDigit() && name.at(j).unicode() < 128) == digits)
            ++j;
        const QString part = name.mid(i, j - i);
        if (digits) {
            qsizetype zeros = 0;
            // Stops before the last digit, so "000" becomes "0" with two leading zeros, not an
            // empty run.
            while (zeros < part.size() - 1 && part.at(zeros) == u'0')
                ++zeros;
            // QCollatorSortKey has no default constructor, so a digit run gets a key that is not
            // compared.
            key.runs.push_back(Run{true, part.mid(zeros), collator.sortKey(QString()), zeros});
        } else {
            key.runs.push_back(Run{false, QString(), collator.sortKey(part), 0});
        }
        i = j;
    }
    return key;
}

int compareDigits(const QString &a, const QString &b)
{
    // With leading zeros gone, the longer number is the larger: "9" before "10". No conversion to
    // an integer means no overflow, however long the run.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Three-way comparison of two keys; 0 leaves the tie to the caller.
int compareKeys(const SortKey &a, const SortKey &b)
{
    const std::size_t common = std::min(a.runs.size(), b.runs.size());
    for (std::size_t r = 0; r < common; ++r) {
        const Run &x = a.runs[r];
        const Run &y = b.runs[r];
        if (x.digits != y.digits)
            return x.digits ? -1 : 1; // digits sort before letters, as file managers do
        const int c = x.digits ? compareDigits(x.text, y.text) : x.key.compare(y.key);
        if (c != 0)
            return c;
    }
    // All shared runs tie, so the name that ends first leads: img before img2.
    if (a.runs.size() != b.runs.size())
        return a.runs.size() < b.runs.size() ? -1 : 1;
    // Equal in value: fewer leading zeros first (img2 before img02).
    for (std::size_t r = 0; r < common; ++r) {
        // Reached only when every run ties, so a02b1 still comes before a2b2.
        if (a.runs[r].leadingZeros != b.runs[r].leadingZeros)
            return a.runs[r].leadingZeros < b.runs[r].leadingZeros ? -1 : 1;
    }
    return 0;
}

int compareNames(const QString &a, const SortKey &ka, const QString &b, const SortKey &kb)
{
    const int c = compareKeys(ka, kb);
    // Names that differ only in case can tie above; the exact comparison gives them a fixed order,
    // which std::sort, not being stable, would not.
    return c != 0 ? c : a.compare(b);
}

} // namespace

namespace NaturalOrder {

void sort(QStringList &names)
{
    const QCollator collator = makeCollator();
    std::vector<SortKey> keys;
    keys.reserve(static_cast<std::size_t>(names.size()));
    for (const QString &name : std::as_const(names))
        keys.push_back(makeKey(collator, name));

    std::vector<qsizetype> order(static_cast<std::size_t>(names.size()));
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, so names and keys stay in place and keep matching positions.
    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        return compareNames(names.at(x), keys[static_cast<std::size_t>(x)], names.at(y),
                            keys[static_cast<std::size_t>(y)]) < 0;
    });

    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted.append(names.at(i));
    names = std::move(sorted);
}

bool lessThan(const QString &a, const QString &b)
{
    const QCollator collator = makeCollator();
    return compareNames(a, makeKey(collator, a), b, makeKey(collator, b)) < 0;
}

} // namespace NaturalOrder
