/*
 * Passes registry calls on to the Win32 API and returns its result codes unchanged; without that
 * API, opening and querying both answer FileNotFound.
 */
#include "platform/system/systemregistry.h"

#ifdef _WIN32

#include <windows.h>

namespace {

HKEY toHandle(Registry::Key key)
{
    // LocalMachine becomes the handle Windows predefines; any other key is taken as a handle that
    // openKey() stored, and cast back.
    if (key == Registry::LocalMachine)
        return HKEY_LOCAL_MACHINE;
    return reinterpret_cast<HKEY>(key);
}

} // namespace

long SystemRegistry::openKey(Key root, const std::string &path, std::uint32_t access, Key &key)
{
    HKEY opened = nullptr;
    const LONG result = RegOpenKeyExA(toHandle(root), path.c_str(), 0, access, &opened);
    // A failed open leaves the caller's key untouched.
    if (result == ERROR_SUCCESS)
        key = reinterpret_cast<Key>(opened);
    return result;
}

long SystemRegistry::queryValue(Key key, const std::string &name, std::uint32_t &type,
                                unsigned char *data, std::uint32_t &size)
{
    DWORD valueType = 0;
    // The size goes in as the buffer's capacity and comes back as the value's length in bytes: a
    // 4-byte value with room for 2 gives ERROR_MORE_DATA and size 4.
    DWORD valueSize = size;
    const LONG result =
        RegQueryValueExA(toHandle(key), name.c_str(), nullptr, &valueType, data, &valueSize);
    type = valueType;
    size = valueSize;
    return result;
}

void SystemRegistry::closeKey(Key key)
{
    RegCloseKey(toHandle(key));
}

#else

long SystemRegistry::openKey(Key, const std::string &, std::uint32_t, Key &)
{
    return FileNotFound;
}

long SystemRegistry::queryValue(Key, const std::string &, std::uint32_t &, unsigned char *,
                                std::uint32_t &)
{
    return FileNotFound;
}

void SystemRegistry::closeKey(Key) {}

#endif
