#include "platform/files/namecodec.h"

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace {

constexpr char16_t FirstKeptByte = 0xDC80;
constexpr char16_t LastKeptByte = 0xDCFF;

// The length of the valid UTF-8 sequence at the start of bytes, 0 when there
// is none. Overlong forms, encoded surrogates and values past U+10FFFF are
// not valid.
qsizetype sequenceLength(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

namespace NameCodec {

QString decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        const qsizetype length = sequenceLength(bytes.sliced(i));
        if (length == 0) {
            text.append(QChar(char16_t(0xDC00 + lead)));
            ++i;
            continue;
        }
        text.append(QString::fromUtf8(bytes.sliced(i, length)));
        i += length;
    }
    return text;
}

std::optional<QByteArray> encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0; // start of the text not yet encoded
    bool kept = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isNull())
            return std::nullopt;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!c.isSurrogate())
            continue;
        if (c.unicode() < FirstKeptByte || c.unicode() > LastKeptByte)
            return std::nullopt;
        bytes.append(text.sliced(run, i - run).toUtf8());
        bytes.append(static_cast<char>(c.unicode() - 0xDC00));
        run = i + 1;
        kept = true;
    }
    bytes.append(text.sliced(run).toUtf8());
    // Kept bytes beside each other or beside encoded text may form a valid
    // sequence, which names another text; such a text has no name.
    if (kept && decode(bytes) != text)
        return std::nullopt;
    return bytes;
}

QString currentFolder()
{
    std::vector<char> buffer(PATH_MAX);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return decode(QByteArrayView(buffer.data()));
}

} // namespace NameCodec
