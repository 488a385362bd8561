// The natural order on any names, decoded from arbitrary bytes: a total
// order that sorting relies on. Antisymmetric and consistent with equality
// (two different names come out in one order whichever comes first, even
// those the natural comparison ties, such as img2 and img02 or a and A),
// transitive, and independent of the other names in the listing. Sorting up
// to 64 names under the sanitizers also catches a comparison that breaks
// the sort's own rules.
#include "fuzzinput.h"
#include "platform/files/naturalorder.h"

#include <algorithm>

namespace {

QStringList sorted(QStringList names)
{
    NaturalOrder::sort(names);
    return names;
}

// Whether a comes before b when the two are sorted alone.
bool before(const QString &a, const QString &b)
{
    const QStringList ab = sorted({a, b});
    FuzzInput::check(ab == sorted({b, a}), "two names sort the same whichever comes first");
    return a != b && ab.first() == a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using FuzzInput::check;
    QStringList names = FuzzInput::parts(data, size);
    if (names.size() > 64)
        names.resize(64);

    const QStringList all = sorted(names);
    QStringList expected = names;
    std::sort(expected.begin(), expected.end());
    QStringList got = all;
    std::sort(got.begin(), got.end());
    check(got == expected, "sorting keeps every name once");

    // Pairs and triples among the first names, against the order of the whole listing.
    const qsizetype n = std::min<qsizetype>(names.size(), 6);
    bool less[6][6] = {};
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = i + 1; j < n; ++j) {
            less[i][j] = before(names.at(i), names.at(j));
            less[j][i] = names.at(i) != names.at(j) && !less[i][j];
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < n; ++j) {
            const QString &a = names.at(i);
            const QString &b = names.at(j);
            if (less[i][j])
                check(all.indexOf(a) < all.lastIndexOf(b),
                      "two names keep their order among other names");
            for (qsizetype k = 0; k < n; ++k) {
                if (less[i][j] && less[j][k])
                    check(less[i][k], "the order is transitive");
            }
        }
    }
    return 0;
}
