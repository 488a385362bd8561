// The rename rule on any folder, old path and answer: the new path is the
// folder, the answer and the last four characters of the old path, never
// cut inside a character.
#include "browsing/renamerule.h"
#include "fuzzinput.h"

namespace {

// Characters in a text, a surrogate pair counting as one.
qsizetype characters(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using FuzzInput::check;
    const QStringList parts = FuzzInput::parts(data, size);
    const QString folder = parts.value(0);
    const QString oldPath = parts.value(1);
    const QString answer = parts.value(2);

    const QString kept = RenameRule::lastFourCharacters(oldPath);
    check(oldPath.endsWith(kept), "the kept characters end the old path");
    check(characters(kept) == std::min<qsizetype>(4, characters(oldPath)),
          "four characters are kept, or the whole of a shorter path");
    const qsizetype cut = oldPath.size() - kept.size();
    check(cut == 0 || !(oldPath.at(cut - 1).isHighSurrogate() && oldPath.at(cut).isLowSurrogate()),
          "no character is cut in two");
    check(RenameRule::newPath(folder, oldPath, answer) == folder + answer + kept,
          "the new path is the folder, the answer and the kept characters");
    return 0;
}
