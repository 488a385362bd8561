#pragma once

#include "platform/system/registry.h"

#include <stdexcept>
#include <string>

// Thrown when a value fills the whole read buffer and holds no end-of-text
// byte, so that no text can be taken from it.
class RegistryDataError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The size of the buffer a value is read into; longer values are not found.
inline constexpr std::uint32_t KeyValueBufferSize = 1024;

// Reads the value SubKeyRef of the key KeyName below KeyRoot as text. On
// success KeyVal receives a text value as stored, or the decimal text of a
// number value; a value of any other type leaves KeyVal as it was. On failure
// KeyVal becomes empty and the result is false. The key is opened with read
// rights only and is closed again on every path.
bool GetKeyValue(Registry &registry, Registry::Key KeyRoot, const std::string &KeyName,
                 const std::string &SubKeyRef, std::string &KeyVal);
