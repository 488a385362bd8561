/*
 * Runs GetKeyValue against the fake registry and checks three outcomes: success with the value
 * converted by its type, failure with an emptied result, and an exception for data without an end.
 * The result string is filled before most calls, because its old content tells whether a value was
 * written, cleared or left alone. After each outcome the fake's open set must be empty, so a key
 * may not stay open on the error paths either.
 */
#include "fakeregistry.h"
#include "windows/getkeyvalue.h"

#include <QTest>

Q_DECLARE_METATYPE(FakeRegistry::Value)
Q_DECLARE_METATYPE(std::string)

namespace {

// Unlike FakeRegistry::text, this adds no NUL, so a test decides itself how the data ends.
FakeRegistry::Value raw(std::uint32_t type, std::vector<unsigned char> data)
{
    return {type, std::move(data)};
}

} // namespace

class tst_GetKeyValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsByType_data();
    void readsByType();
    void failsEmptyAndClosed_data();
    void failsEmptyAndClosed();
    void bufferWithoutEndIsAnErrorAndStillCloses();

private:
    const std::string Key = "SOFTWARE\\Lumora Tests";
};

void tst_GetKeyValue::readsByType_data()
{
    QTest::addColumn<FakeRegistry::Value>("value");
    QTest::addColumn<std::string>("entry");
    QTest::addColumn<std::string>("expected");

    // 1023 characters and the NUL make 1024 bytes, the longest text accepted here. The failing row
    // "text of 1024 bytes" has one more.
    const std::string fits(1023, 'x');
    QTest::newRow("text") << FakeRegistry::text("C:\\Tools\\msinfo32.exe") << std::string("old")
                          << std::string("C:\\Tools\\msinfo32.exe");
    QTest::newRow("text of 1023 bytes") << FakeRegistry::text(fits) << std::string() << fits;
    QTest::newRow("text ends at its first NUL")
        << raw(Registry::TextType, {'a', 'b', 0, 'c', 0}) << std::string() << std::string("ab");
    // The low byte comes first: 04 03 02 01 is 0x01020304, or 16909060.
    QTest::newRow("number") << raw(Registry::NumberType, {0x04, 0x03, 0x02, 0x01})
                            << std::string("entry") << std::string("16909060");
    // Read as text, this would end at its first byte and come out empty; as a number it is 0x100,
    // or 256.
    QTest::newRow("number with a zero low byte")
        << raw(Registry::NumberType, {0x00, 0x01, 0x00, 0x00}) << std::string("entry")
        << std::string("256");
    QTest::newRow("number zero") << raw(Registry::NumberType, {0, 0, 0, 0}) << std::string("x")
                                 << std::string("0");
    // Tells unsigned from signed conversion, which would give -1.
    QTest::newRow("largest number") << raw(Registry::NumberType, {0xff, 0xff, 0xff, 0xff})
                                    << std::string() << std::string("4294967295");
    // Types that are neither text nor number still count as success, but the caller's string keeps
    // what it held.
    QTest::newRow("expandable text keeps the entry")
        << raw(Registry::ExpandableTextType, {'%', 'x', '%', 0}) << std::string("entry")
        << std::string("entry");
    QTest::newRow("binary keeps the entry")
        << raw(Registry::BinaryType, {1, 2, 0}) << std::string("entry") << std::string("entry");
}

void tst_GetKeyValue::readsByType()
{
    QFETCH(FakeRegistry::Value, value);
    QFETCH(std::string, entry);
    QFETCH(std::string, expected);
    FakeRegistry registry;
    registry.set(Key, "Value", value);

    std::string KeyVal = entry;
    QVERIFY(GetKeyValue(registry, Registry::LocalMachine, Key, "Value", KeyVal));
    QCOMPARE(KeyVal, expected);
    // Comparing the whole list also shows that the key was opened once.
    QCOMPARE(registry.accessAsked, std::vector<std::uint32_t>{0x20019});
    QVERIFY(registry.open.empty());
}

void tst_GetKeyValue::failsEmptyAndClosed_data()
{
    QTest::addColumn<std::string>("keyName");
    QTest::addColumn<std::string>("valueName");
    QTest::newRow("missing key") << std::string("SOFTWARE\\Missing") << std::string("Value");
    // The test stores another value below Key, so the open succeeds and the query fails. This path
    // has a key to close, unlike the missing key.
    QTest::newRow("missing value") << Key << std::string("Missing");
    QTest::newRow("text of 1024 bytes") << Key << std::string("Too long");
}

void tst_GetKeyValue::failsEmptyAndClosed()
{
    QFETCH(std::string, keyName);
    QFETCH(std::string, valueName);
    FakeRegistry registry;
    registry.set(Key, "Too long", FakeRegistry::text(std::string(1024, 'x')));

    // Starts with content, so that an empty string afterwards means it was cleared.
    std::string KeyVal = "entry";
    QVERIFY(!GetKeyValue(registry, Registry::LocalMachine, keyName, valueName, KeyVal));
    QCOMPARE(KeyVal, std::string());
    QVERIFY(registry.open.empty());
}

void tst_GetKeyValue::bufferWithoutEndIsAnErrorAndStillCloses()
{
    FakeRegistry registry;
    // The data fills the buffer to the last byte without a NUL. The fake accepts it, since it is
    // not larger than the room, and the missing end is an error even for a type whose content is
    // otherwise ignored.
    registry.set(Key, "Full",
                 raw(Registry::BinaryType, std::vector<unsigned char>(KeyValueBufferSize, 'A')));
    std::string KeyVal = "entry";
    QVERIFY_THROWS_EXCEPTION(RegistryDataError,
                             GetKeyValue(registry, Registry::LocalMachine, Key, "Full", KeyVal));
    QCOMPARE(registry.openedPaths.size(), std::size_t(1));
    // The key has to be closed although the call was left by an exception.
    QVERIFY(registry.open.empty());
}

QTEST_GUILESS_MAIN(tst_GetKeyValue)
#include "tst_getkeyvalue.moc"
