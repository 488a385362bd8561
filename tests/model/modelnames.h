#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// How the model turns a name's bytes into the text the program shows and
// back, written apart from the program's own codec so that the two can
// disagree: valid UTF-8 reads as itself and every other byte as the lone
// surrogate U+DC00 + byte. A text that no name reads as has no bytes.
namespace ModelNames {

QString decode(const QByteArray &bytes);
std::optional<QByteArray> encode(const QString &text);

} // namespace ModelNames
