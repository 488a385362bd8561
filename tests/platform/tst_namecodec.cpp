/*
 * Checks that file-name bytes and text convert both ways without loss, even where the bytes are
 * not valid UTF-8. Decoding turns a byte that fits no sequence into a lone low surrogate, U+DC00
 * plus the byte, and encoding turns it back. Encoding gives an empty optional for text that
 * decoding could not have produced, so that no two texts stand for one name. Table rows cover the
 * edges of UTF-8, and a seeded random run covers mixtures of them.
 */
#include "platform/files/namecodec.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_NameCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesAndEncodesBack_data();
    void decodesAndEncodesBack();
    void lookAlikesStayApart();
    void anyBytesComeBackExactly();
    void refusesTextThatNoNameDecodesTo_data();
    void refusesTextThatNoNameDecodesTo();
    void typedTextIsEncodedAsUtf8();
};

namespace {

// Expected text for one byte that could not be decoded: 0xFF gives U+DCFF.
QString kept(char16_t byte)
{
    return QString(QChar(char16_t(0xDC00 + byte)));
}

} // namespace

// Qt Test runs this before the slot of the same name without _data, then runs that slot once per
// row.
void tst_NameCodec::decodesAndEncodesBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << "a.jpg"_ba << u"a.jpg"_s;
    QTest::newRow("scripts") << "\xe6\x97\xa5\xd0\x96\xd8\xb9\xf0\x9f\x93\xb7.png"_ba
                             << u"日Жع📷.png"_s;
    QTest::newRow("real U+FFFD") << "bad\xef\xbf\xbd.png"_ba << u"bad\uFFFD.png"_s;
    QTest::newRow("byte 0xFF") << "bad\xff.png"_ba << u"bad"_s + kept(0xFF) + u".png"_s;
    QTest::newRow("lone continuation") << "a\x80"_ba << u"a"_s + kept(0x80);
    QTest::newRow("overlong slash") << "\xc0\xaf"_ba << kept(0xC0) + kept(0xAF);
    QTest::newRow("overlong three bytes")
        << "\xe0\x80\xaf"_ba << kept(0xE0) + kept(0x80) + kept(0xAF);
    // ED A0 80 would come to U+D800, a surrogate, which UTF-8 may not carry, so each byte is kept
    // by itself.
    QTest::newRow("encoded surrogate") << "\xed\xa0\x80"_ba << kept(0xED) + kept(0xA0) + kept(0x80);
    QTest::newRow("past U+10FFFF")
        << "\xf4\x90\x80\x80"_ba << kept(0xF4) + kept(0x90) + kept(0x80) + kept(0x80);
    QTest::newRow("cut sequence, then ascii") << "\xe2\x82z"_ba << kept(0xE2) + kept(0x82) + u"z"_s;
    QTest::newRow("last code point") << "\xf4\x8f\xbf\xbf"_ba << QString::fromUcs4(U"\U0010FFFF");
}

void tst_NameCodec::decodesAndEncodesBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(NameCodec::decode(bytes), text);
    // The fallback matches no row's bytes, so a refused text fails here too.
    QCOMPARE(NameCodec::encode(text).value_or("<none>"_ba), bytes);
}

void tst_NameCodec::lookAlikesStayApart()
{
    // What a lossy decoding turns into one text.
    const QList<QByteArray> names{"bad\xff.png"_ba, "bad\xef\xbf\xbd.png"_ba, "bad\xfe.png"_ba,
                                  "bad\xc0\xbf.png"_ba, "bad\x80.png"_ba};
    QSet<QString> texts;
    for (const QByteArray &name : names)
        texts.insert(NameCodec::decode(name));
    QCOMPARE(texts.size(), names.size());
}

void tst_NameCodec::anyBytesComeBackExactly()
{
    // Short names from a small alphabet, so that valid, cut and overlong
    // sequences all turn up often.
    const QByteArray alphabet =
        "a/\x7f\x80\x8f\x90\x9f\xa0\xbf\xc0\xc1\xc2\xdf\xe0\xed\xef\xf0\xf4\xf5\xff"_ba;
    // The fixed seed repeats the same names on each run. The alphabet has no NUL, since encode
    // refuses it.
    QRandomGenerator random(9);
    for (int round = 0; round < 20'000; ++round) {
        QByteArray bytes;
        // The upper bound is exclusive: 1 to 8 bytes.
        const int length = random.bounded(1, 9);
        for (int i = 0; i < length; ++i)
            bytes.append(alphabet.at(random.bounded(int(alphabet.size()))));
        const QString text = NameCodec::decode(bytes);
        QVERIFY2(NameCodec::encode(text) == bytes, bytes.toHex().constData());
    }
}

void tst_NameCodec::refusesTextThatNoNameDecodesTo_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("NUL") << u"b"_s + QChar::Null + u".jpg"_s;
    QTest::newRow("lone high surrogate") << u"a"_s + QChar(char16_t(0xD83D)) + u"b"_s;
    // 0x41 is valid alone and decodes to "A", so accepting U+DC41 would give one name two texts.
    QTest::newRow("surrogate of an ascii byte") << u"a"_s + kept(0x41);
    // These kept bytes together are the UTF-8 of "€", a name that decodes to "€".
    QTest::newRow("kept bytes forming a sequence") << kept(0xE2) + kept(0x82) + kept(0xAC);
}

void tst_NameCodec::refusesTextThatNoNameDecodesTo()
{
    QFETCH(QString, text);
    QVERIFY(!NameCodec::encode(text).has_value());
}

void tst_NameCodec::typedTextIsEncodedAsUtf8()
{
    // Text without lone surrogates, as typed, always has a name: its UTF-8.
    const QString typed = u"Café ünd 写真 \uFFFD 📷"_s;
    QCOMPARE(NameCodec::encode(typed).value_or(QByteArray()), typed.toUtf8());
    QCOMPARE(NameCodec::decode(typed.toUtf8()), typed);
}

QTEST_GUILESS_MAIN(tst_NameCodec)
#include "tst_namecodec.moc"
