/*
 * Opens a registry key, reads one value into a fixed buffer and turns it into text according to
 * its type. OpenKey closes the key on every way out, including the exception.
 */
#include "windows/getkeyvalue.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Closes an opened key when the lookup leaves, whichever way it leaves.
class OpenKey
{
public:
    // Takes over a key that is already open, so it is made only after openKey has succeeded.
    OpenKey(Registry &registry, Registry::Key key) : registry_(registry), key_(key) {}
    ~OpenKey() { registry_.closeKey(key_); }
    // A copy would close the same key a second time.
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;

    Registry::Key key() const { return key_; }

private:
    Registry &registry_;
    const Registry::Key key_;
};

// Reads the first four bytes with the lowest first: 44, 1, 0, 0 gives 1 * 256 + 44, so "300".
std::string numberText(const std::array<unsigned char, KeyValueBufferSize> &buffer)
{
    std::uint32_t number = 0;
    for (std::size_t i = 4; i-- > 0;)
        number = (number << 8) | buffer[i];
    return std::to_string(number);
}

} // namespace

bool GetKeyValue(Registry &registry, Registry::Key KeyRoot, const std::string &KeyName,
                 const std::string &SubKeyRef, std::string &KeyVal)
{
    Registry::Key handle = 0;
    if (registry.openKey(KeyRoot, KeyName, Registry::ReadAccess, handle) != Registry::Success) {
        KeyVal.clear();
        return false;
    }
    const OpenKey key(registry, handle);

    // Filled with zeros, so a value shorter than the buffer is followed by an end-of-text byte
    // even if it was stored without one.
    std::array<unsigned char, KeyValueBufferSize> buffer{};
    std::uint32_t size = KeyValueBufferSize;
    std::uint32_t type = 0;
    if (registry.queryValue(key.key(), SubKeyRef, type, buffer.data(), size) != Registry::Success) {
        KeyVal.clear();
        return false;
    }

    // This test comes before the type is looked at, so it applies to values of every type.
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    if (end == buffer.end())
        throw RegistryDataError("registry value holds no end of text");

    if (type == Registry::TextType)
        KeyVal.assign(buffer.begin(), end);
    else if (type == Registry::NumberType)
        KeyVal = numberText(buffer);
    return true;
}
