#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Turns a fuzzer's bytes into the texts a piece of logic takes. The first
// byte chooses how the rest becomes text: 'u' as UTF-8, 'w' as raw UTF-16
// (so lone surrogates occur), anything else as a file name's bytes are
// decoded. The text is then cut into parts at each U+001F, so that seed files
// stay readable: "u/pics/\x1f/pics/a.jpg\x1fb".
namespace FuzzInput {

inline QString text(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return {};
    const auto *rest = reinterpret_cast<const char *>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    switch (data[0]) {
    case 'u':
        return QString::fromUtf8(rest, length);
    case 'w':
        return QString(reinterpret_cast<const QChar *>(rest), length / 2);
    default:
        return QFile::decodeName(QByteArray(rest, length));
    }
}

inline QStringList parts(const std::uint8_t *data, std::size_t size)
{
    return text(data, size).split(QChar(0x1f));
}

// Stops the run with the broken property; libFuzzer keeps the input.
inline void check(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

} // namespace FuzzInput
