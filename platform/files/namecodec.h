#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// File names and paths between the bytes the system keeps and the text the
// program shows and carries.
//
// The system's names are bytes, mostly but not always valid UTF-8. Decoding
// takes valid UTF-8 as it is and keeps every byte it cannot decode as a lone
// surrogate, 0x80 .. 0xFF becoming U+DC80 .. U+DCFF. So no two names decode
// to the same text, and a real U+FFFD stays apart from an undecodable byte.
// Encoding is the exact inverse: encode(decode(bytes)) == bytes for any
// bytes without a NUL.
namespace NameCodec {

QString decode(QByteArrayView bytes);

// The bytes of a text, or nothing when no name has it as its decoding: a NUL,
// a lone surrogate outside U+DC80 .. U+DCFF, or kept bytes that would decode
// as something else beside their neighbours. A text that decode gave is
// always encoded; so is every text without lone surrogates or NUL.
std::optional<QByteArray> encode(QStringView text);

// The process's current folder, exactly.
QString currentFolder();

} // namespace NameCodec
