// The registry value reader against a registry that answers anything the
// Win32 calls may answer: any result codes, types, sizes and bytes. The
// reader never reads or writes outside its buffer, closes every key it
// opened once, and gives back what the value holds or nothing.
#include "fuzzinput.h"
#include "windows/getkeyvalue.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A registry whose every answer is taken from the fuzzer's bytes.
class ScriptedRegistry final : public Registry
{
public:
    // The registry only borrows the bytes and reads them front to back, so they must outlive it.
    ScriptedRegistry(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    long openKey(Key, const std::string &, std::uint32_t access, Key &key) override
    {
        FuzzInput::check(access == ReadAccess, "keys are opened with read rights only");
        // One pick in three opens the key; otherwise the next byte becomes the result code. The
        // test below goes by the result and not by the pick, in case a scripted code equals
        // Success.
        openResult = pick(3) == 0 ? Success : static_cast<long>(next());
        if (openResult == Success)
            key = 0x1234;
        return openResult;
    }

    long queryValue(Key key, const std::string &, std::uint32_t &type, unsigned char *data,
                    std::uint32_t &size) override
    {
        FuzzInput::check(key == 0x1234, "the value is read from the opened key");
        queryResult = pick(4) == 3 ? static_cast<long>(next()) : Success;
        if (queryResult != Success)
            return queryResult;
        type = static_cast<std::uint32_t>(pick(6));
        // As the system does, no more than the buffer's size is ever written.
        const std::size_t high = next();
        // Two bytes make a length from 0 to 2295: 2 and then 5 ask for 2 * 8 + 5 = 21 bytes.
        const std::size_t wanted = high * 8 + next();
        // Besides the buffer, the script's remaining bytes limit the copy. The caller's size must
        // be read here, before it is overwritten below with the length written.
        const std::size_t written = std::min({wanted, std::size_t{size}, size_ - position_});
        std::memcpy(data, data_ + position_, written);
        // A copy of what was handed out, against which the text or number read is checked
        // afterwards.
        value.assign(data_ + position_, data_ + position_ + written);
        position_ += written;
        size = static_cast<std::uint32_t>(written);
        valueType = type;
        return Success;
    }

    void closeKey(Key) override { ++closed; }

    // Both results start as -1, so a call that was never made does not pass for a successful one.
    long openResult = -1;
    long queryResult = -1;
    std::uint32_t valueType = 0;
    std::vector<unsigned char> value;
    int closed = 0;

private:
    // Past the end every answer is 0, so even an empty input is a complete script.
    std::uint8_t next() { return position_ < size_ ? data_[position_++] : 0; }
    unsigned pick(unsigned choices) { return next() % choices; }

    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using FuzzInput::check;
    ScriptedRegistry registry(data, size);
    // A marker that tells a text left alone from one that was emptied or filled.
    std::string read = "before";
    bool found = false;
    bool unreadable = false;
    try {
        found = GetKeyValue(registry, Registry::LocalMachine, "SOFTWARE\\Key", "Value", read);
    } catch (const RegistryDataError &) {
        unreadable = true;
    }
    // Checked ahead of the early return, so it also covers the runs that end in an exception.
    check(registry.closed == (registry.openResult == Registry::Success ? 1 : 0),
          "every opened key is closed once, and no other");

    // The first zero byte ends a text; without one this is the end of the value.
    const auto end = std::find(registry.value.begin(), registry.value.end(), 0);
    if (unreadable) {
        check(registry.queryResult == Registry::Success && end == registry.value.end() &&
                  registry.value.size() == KeyValueBufferSize,
              "only a full buffer without an end of text is refused");
        return 0;
    }
    const bool answered =
        registry.openResult == Registry::Success && registry.queryResult == Registry::Success;
    check(found == answered, "a value is found exactly when the registry gives one");
    if (!found) {
        check(read.empty(), "a value not found leaves nothing");
    } else if (registry.valueType == Registry::TextType) {
        check(read == std::string(registry.value.begin(), end), "a text is read to its end");
    } else if (registry.valueType == Registry::NumberType) {
        std::uint32_t number = 0;
        // Goes from the highest byte down to the lowest, with missing bytes as zero: the two bytes
        // 01 02 give 0x0201, which is 513.
        for (std::size_t i = 4; i-- > 0;)
            number = (number << 8) | (i < registry.value.size() ? registry.value[i] : 0u);
        check(read == std::to_string(number), "a number is read as its decimal text");
    } else {
        check(read == "before", "a value of another type leaves the text as it was");
    }
    return 0;
}
