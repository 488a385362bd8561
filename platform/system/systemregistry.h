#pragma once

#include "platform/system/registry.h"

// The machine's own registry on Windows. Elsewhere there is none: every key
// is missing.
class SystemRegistry final : public Registry
{
public:
    long openKey(Key root, const std::string &path, std::uint32_t access, Key &key) override;
    long queryValue(Key key, const std::string &name, std::uint32_t &type, unsigned char *data,
                    std::uint32_t &size) override;
    void closeKey(Key key) override;
};
