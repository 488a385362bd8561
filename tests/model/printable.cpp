/*
 * Turns names and texts into quoted, escaped strings for failure messages. Bytes that survive a
 * round trip through UTF-8 are shown as text, the rest byte by byte. Both ways squeeze long runs
 * last, after escaping.
 */
#include "printable.h"

#include <QFile>

namespace {

// A long run of one character, as in a name at the length limit, shows as its count.
QString squeezeRuns(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype j = i;
        while (j < text.size() && text.at(j) == text.at(i))
            ++j;
        // Nine equal characters show as a{9}, eight stay as they are.
        if (j - i > 8)
            out += QStringLiteral("%1{%2}").arg(text.at(i)).arg(j - i);
        else
            out += text.mid(i, j - i);
        i = j;
    }
    return out;
}

} // namespace

namespace Printable {

QString bytes(const QByteArray &raw)
{
    QString out;
    const QString decoded = QString::fromUtf8(raw);
    // Decoding replaces invalid bytes, so encoding again gives different bytes and the name falls
    // through to hex escapes.
    if (decoded.toUtf8() == raw)
        return text(decoded);
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\')
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            out += QLatin1Char(c);
    }
    return u'"' + squeezeRuns(out) + u'"';
}

QString text(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 || c.isSurrogate())
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else if (c == u'"' || c == u'\\')
            out += u'\\' + c;
        else
            out += c;
    }
    return u'"' + squeezeRuns(out) + u'"';
}

} // namespace Printable
