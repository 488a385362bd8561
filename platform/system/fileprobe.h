#pragma once

#include <string>

// Answers whether a path names a plain file that a user would see: it exists,
// it is no folder, and it is neither hidden nor a system file.
class FileProbe
{
public:
    virtual ~FileProbe() = default;

    virtual bool isPlainFile(const std::string &path) const = 0;
};
