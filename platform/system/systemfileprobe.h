#pragma once

#include "platform/system/fileprobe.h"

// The file test on the machine's own file system. On Windows it reads the
// file's attributes; elsewhere a name that starts with a dot is hidden.
class SystemFileProbe final : public FileProbe
{
public:
    bool isPlainFile(const std::string &path) const override;
};
