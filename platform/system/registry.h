#pragma once

#include <cstdint>
#include <string>

// Read access to the system registry, in the shape of the three Win32 calls
// that the system-information lookup needs: open a key, read one value, close
// the key. Results are Win32 error codes, 0 for success. Plain C++, so that
// the Windows build and its tests need no Qt.
class Registry
{
public:
    using Key = std::uintptr_t;

    // The predefined root key HKEY_LOCAL_MACHINE.
    static constexpr Key LocalMachine = 0x80000002;

    // Read rights only (KEY_READ): enough to query values, and granted to a
    // standard user under HKEY_LOCAL_MACHINE.
    static constexpr std::uint32_t ReadAccess = 0x20019;

    static constexpr long Success = 0;
    static constexpr long FileNotFound = 2;
    static constexpr long MoreData = 234;

    // Type codes of values.
    static constexpr std::uint32_t TextType = 1;           // REG_SZ
    static constexpr std::uint32_t ExpandableTextType = 2; // REG_EXPAND_SZ
    static constexpr std::uint32_t BinaryType = 3;         // REG_BINARY
    static constexpr std::uint32_t NumberType = 4; // REG_DWORD, least significant byte first

    virtual ~Registry() = default;

    // Opens the key at path (8-bit text in the system code page) below root.
    virtual long openKey(Key root, const std::string &path, std::uint32_t access, Key &key) = 0;

    // Reads a value into data, which holds size bytes on the way in. On
    // success type and size describe the data, and the bytes after it are
    // left untouched; data longer than size fails with MoreData.
    virtual long queryValue(Key key, const std::string &name, std::uint32_t &type,
                            unsigned char *data, std::uint32_t &size) = 0;

    virtual void closeKey(Key key) = 0;
};
