/*
 * Answers registry calls from maps that a test fills beforehand, so the code under test needs no
 * real registry. openKey hands out a number tied to the path, queryValue goes from that number
 * back to the path and its values, and closeKey takes the number out of the open set. A test that
 * finds the set empty afterwards knows that no opened key was left unclosed.
 */
#pragma once

#include "platform/system/registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A registry of the test's own: keys below LocalMachine with typed values,
// and a record of every open, query and close.
class FakeRegistry final : public Registry
{
public:
    struct Value
    {
        std::uint32_t type = TextType;
        std::vector<unsigned char> data;
    };

    static Value text(const std::string &text)
    {
        // The stored size counts the ending NUL: "ab" becomes 3 bytes.
        Value value{TextType, std::vector<unsigned char>(text.begin(), text.end())};
        value.data.push_back(0);
        return value;
    }

    void set(const std::string &key, const std::string &name, Value value)
    {
        keys[key][name] = std::move(value);
    }

    long openKey(Key root, const std::string &path, std::uint32_t access, Key &key) override
    {
        accessAsked.push_back(access);
        openedPaths.push_back(path);
        // The request is recorded above this check, so failed opens show up in the lists too.
        if (root != LocalMachine || !keys.contains(path))
            return FileNotFound;
        key = nextHandle++;
        handles[key] = path;
        open.insert(key);
        return Success;
    }

    long queryValue(Key key, const std::string &name, std::uint32_t &type, unsigned char *data,
                    std::uint32_t &size) override
    {
        const auto &values = keys.at(handles.at(key));
        const auto found = values.find(name);
        if (found == values.end())
            return FileNotFound;
        const Value &value = found->second;
        // size is the room on entry and the bytes used on return. Data that just fills the room
        // still passes; on MoreData nothing is written.
        if (value.data.size() > size)
            return MoreData;
        std::memcpy(data, value.data.data(), value.data.size());
        size = static_cast<std::uint32_t>(value.data.size());
        type = value.type;
        return Success;
    }

    void closeKey(Key key) override { open.erase(key); }

    std::map<std::string, std::map<std::string, Value>> keys;
    std::vector<std::uint32_t> accessAsked;
    std::vector<std::string> openedPaths;
    std::set<Key> open;

private:
    Key nextHandle = 0x100;
    std::map<Key, std::string> handles;
};
