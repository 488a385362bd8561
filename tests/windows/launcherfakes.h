#pragma once

#include "platform/system/fileprobe.h"
#include "platform/system/messagesink.h"
#include "platform/system/programstarter.h"

#include <set>
#include <string>
#include <vector>

// The file test, program start and message box of the launcher, answered
// from the test's own lists and recorded.
class FakeFiles final : public FileProbe
{
public:
    bool isPlainFile(const std::string &path) const override
    {
        tested.push_back(path);
        return plainFiles.contains(path);
    }

    std::set<std::string> plainFiles;
    mutable std::vector<std::string> tested;
};

class FakeStarter final : public ProgramStarter
{
public:
    bool start(const std::string &commandLine) override
    {
        started.push_back(commandLine);
        return startable.contains(commandLine);
    }

    std::set<std::string> startable;
    std::vector<std::string> started;
};

class FakeMessages final : public MessageSink
{
public:
    void showMessage(const std::string &text) override { shown.push_back(text); }

    std::vector<std::string> shown;
};
