/*
 * Decides from the file system's own data whether a path names an existing file that is not
 * hidden.
 */
#include "platform/system/systemfileprobe.h"

#ifdef _WIN32

#include <windows.h>

bool SystemFileProbe::isPlainFile(const std::string &path) const
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                           FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    return (attributes & excluded) == 0;
}

#else

#include <filesystem>
#include <system_error>

bool SystemFileProbe::isPlainFile(const std::string &path) const
{
    const std::filesystem::path file(path);
    std::error_code error;
    // This overload returns false on an error instead of throwing, so a missing path is simply
    // refused. It follows symbolic links, while the dot test below sees the link's own name.
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    const std::string name = file.filename().string();
    return name.empty() || name.front() != '.';
}

#endif
