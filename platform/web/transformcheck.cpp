#include "platform/web/transformcheck.h"

#include <QByteArrayList>
#include <QUrl>
#include <cctype>

namespace {

constexpr QByteArrayView Target = "<?xml-stylesheet";

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text in UTF-16 of the given order, for a byte search.
QByteArray utf16(QByteArrayView text, bool littleEndian)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        if (littleEndian)
            out.append(c).append('\0');
        else
            out.append('\0').append(c);
    }
    return out;
}

// Whether the code units of the given width and order, from the offset on,
// open with white space and then '<'.
bool opensWithTag(QByteArrayView content, qsizetype offset, int width, bool littleEndian)
{
    for (qsizetype i = offset; i + width <= content.size(); i += width) {
        char unit = content[i];
        if (width == 2) {
            const char high = littleEndian ? content[i + 1] : content[i];
            if (high != '\0')
                return false;
            unit = littleEndian ? content[i] : content[i + 1];
        }
        if (unit == '<')
            return true;
        if (!isXmlSpace(unit))
            return false;
    }
    return false;
}

// Whether the data of an xml-stylesheet instruction, written plainly, names
// a CSS style sheet or nothing the engine would run: pseudo-attributes in
// quotes with no references, each named once, and a type that is empty or
// text/css. Anything else may be read by the engine's own parser in ways
// this one does not follow, so it does not count as plain.
bool namesPlainCss(QByteArrayView data)
{
    QByteArrayList names;
    QByteArrayView type;
    qsizetype i = 0;
    for (;;) {
        const qsizetype spaceStart = i;
        while (i < data.size() && isXmlSpace(data[i]))
            ++i;
        if (i == data.size())
            break;
        if (i == spaceStart)
            return false;
        const qsizetype nameStart = i;
        while (i < data.size() && (std::isalnum(static_cast<unsigned char>(data[i])) ||
                                   data[i] == '-' || data[i] == '_' || data[i] == '.'))
            ++i;
        const QByteArray name = data.sliced(nameStart, i - nameStart).toByteArray();
        if (name.isEmpty() || names.contains(name))
            return false;
        names.append(name);
        while (i < data.size() && isXmlSpace(data[i]))
            ++i;
        if (i == data.size() || data[i] != '=')
            return false;
        ++i;
        while (i < data.size() && isXmlSpace(data[i]))
            ++i;
        if (i == data.size() || (data[i] != '"' && data[i] != '\''))
            return false;
        const char quote = data[i++];
        const qsizetype valueStart = i;
        while (i < data.size() && data[i] != quote) {
            if (data[i] == '<' || data[i] == '&')
                return false;
            ++i;
        }
        if (i == data.size())
            return false;
        if (name == "type")
            type = data.sliced(valueStart, i - valueStart);
        ++i;
    }
    return type.isEmpty() || type == "text/css";
}

} // namespace

namespace TransformCheck {

bool looksLikeXml(QByteArrayView content)
{
    if (content.startsWith("\xef\xbb\xbf"))
        return opensWithTag(content, 3, 1, false);
    if (content.startsWith("\xff\xfe"))
        return opensWithTag(content, 2, 2, true);
    if (content.startsWith("\xfe\xff"))
        return opensWithTag(content, 2, 2, false);
    return opensWithTag(content, 0, 1, false) || opensWithTag(content, 0, 2, true) ||
           opensWithTag(content, 0, 2, false);
}

bool mayTransform(QByteArrayView content)
{
    if (!looksLikeXml(content))
        return false;
    if (content.contains(utf16(Target, true)) || content.contains(utf16(Target, false)))
        return true;
    for (qsizetype at = content.indexOf(Target); at >= 0; at = content.indexOf(Target, at + 1)) {
        const qsizetype dataStart = at + Target.size();
        const qsizetype end = content.indexOf("?>", dataStart);
        if (end < 0 || !namesPlainCss(content.sliced(dataStart, end - dataStart)))
            return true;
    }
    return false;
}

QByteArray dataContent(const QUrl &url)
{
    if (url.scheme() != QLatin1String("data"))
        return {};
    const QByteArray encoded = url.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = encoded.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray meta = encoded.left(comma);
    const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    return meta.toLower().endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
}

} // namespace TransformCheck
