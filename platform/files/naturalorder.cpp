#include "platform/files/naturalorder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A run of a name: text, known by the rank of its collation among all the
// texts of the listing, or digits, known by their value's digits.
struct Run
{
    qsizetype textRank = -1; // -1 for digits
    QStringView digits;      // without leading zeros
    quint64 value = 0;       // the digits' value, where it fits
    qsizetype leadingZeros = 0;
};

struct Key
{
    qsizetype first = 0; // position of the name's first run
    qsizetype count = 0;
};

// Digit runs up to this length compare by their value as a number.
constexpr qsizetype MaxExactDigits = 19;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Splits every name into runs. Each distinct text is collated once, and runs
// then compare by rank, so sorting a large folder compares integers.
class RunTable
{
public:
    explicit RunTable(const QStringList &names)
    {
        keys_.reserve(static_cast<std::size_t>(names.size()));
        QHash<QStringView, qsizetype> textIndex;
        std::vector<QStringView> texts;
        for (const QString &name : names) {
            const Key key{static_cast<qsizetype>(runs_.size()), 0};
            split(name, [&](QStringView part, bool digits) {
                Run run;
                if (digits) {
                    while (run.leadingZeros < part.size() - 1 && part.at(run.leadingZeros) == u'0')
                        ++run.leadingZeros;
                    run.digits = part.mid(run.leadingZeros);
                    if (run.digits.size() <= MaxExactDigits) {
                        for (const QChar digit : run.digits)
                            run.value = run.value * 10 + (digit.unicode() - u'0');
                    }
                } else {
                    const auto found = textIndex.constFind(part);
                    if (found != textIndex.constEnd()) {
                        run.textRank = found.value();
                    } else {
                        run.textRank = static_cast<qsizetype>(texts.size());
                        textIndex.insert(part, run.textRank);
                        texts.push_back(part);
                    }
                }
                runs_.push_back(run);
            });
            keys_.push_back({key.first, static_cast<qsizetype>(runs_.size()) - key.first});
        }
        rankTexts(texts);
    }

    int compare(qsizetype a, qsizetype b) const
    {
        const Key &x = keys_[static_cast<std::size_t>(a)];
        const Key &y = keys_[static_cast<std::size_t>(b)];
        const qsizetype common = std::min(x.count, y.count);
        for (qsizetype r = 0; r < common; ++r) {
            const int c = compareRuns(run(x, r), run(y, r));
            if (c != 0)
                return c;
        }
        if (x.count != y.count)
            return x.count < y.count ? -1 : 1;
        // Equal in value: fewer leading zeros first (img2 before img02).
        for (qsizetype r = 0; r < common; ++r) {
            const qsizetype zx = run(x, r).leadingZeros;
            const qsizetype zy = run(y, r).leadingZeros;
            if (zx != zy)
                return zx < zy ? -1 : 1;
        }
        return 0;
    }

private:
    template <typename Visit> static void split(QStringView name, Visit visit)
    {
        qsizetype i = 0;
        while (i < name.size()) {
            const bool digits = isDigit(name.at(i));
            qsizetype j = i + 1;
            while (j < name.size() && isDigit(name.at(j)) == digits)
                ++j;
            visit(name.mid(i, j - i), digits);
            i = j;
        }
    }

    // Replaces each text's index by its place in collation order; texts that
    // collate equal share a place.
    void rankTexts(const std::vector<QStringView> &texts)
    {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> sortKeys;
        sortKeys.reserve(texts.size());
        for (const QStringView text : texts)
            sortKeys.push_back(collator.sortKey(text.toString()));

        std::vector<qsizetype> order(texts.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return sortKeys[static_cast<std::size_t>(a)].compare(
                       sortKeys[static_cast<std::size_t>(b)]) < 0;
        });
        std::vector<qsizetype> rank(texts.size());
        qsizetype current = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto index = static_cast<std::size_t>(order[i]);
            if (i > 0 &&
                sortKeys[static_cast<std::size_t>(order[i - 1])].compare(sortKeys[index]) != 0)
                ++current;
            rank[index] = current;
        }
        for (Run &r : runs_) {
            if (r.textRank >= 0)
                r.textRank = rank[static_cast<std::size_t>(r.textRank)];
        }
    }

    static int compareRuns(const Run &x, const Run &y)
    {
        const bool xDigits = x.textRank < 0;
        const bool yDigits = y.textRank < 0;
        if (xDigits != yDigits)
            return xDigits ? -1 : 1; // digits sort before letters, as file managers do
        if (!xDigits)
            return x.textRank == y.textRank ? 0 : (x.textRank < y.textRank ? -1 : 1);
        if (x.digits.size() != y.digits.size())
            return x.digits.size() < y.digits.size() ? -1 : 1;
        if (x.digits.size() <= MaxExactDigits)
            return x.value == y.value ? 0 : (x.value < y.value ? -1 : 1);
        return x.digits.compare(y.digits);
    }

    const Run &run(Key key, qsizetype r) const
    {
        return runs_[static_cast<std::size_t>(key.first + r)];
    }

    std::vector<Run> runs_;
    std::vector<Key> keys_;
};

} // namespace

namespace NaturalOrder {

void sort(QStringList &names)
{
    const RunTable table(names);
    std::vector<qsizetype> order(static_cast<std::size_t>(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = table.compare(a, b);
        return c != 0 ? c < 0 : names.at(a) < names.at(b);
    });

    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted.append(names.at(i));
    names = std::move(sorted);
}

} // namespace NaturalOrder
