#pragma once

#include <QByteArray>
#include <QString>

// Names and answers as a failure message can show them: quoted, with
// control characters, invalid bytes and long runs made visible.
namespace Printable {

QString bytes(const QByteArray &raw);
QString text(const QString &text);

} // namespace Printable
