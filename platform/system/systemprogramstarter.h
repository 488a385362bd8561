#pragma once

#include "platform/system/programstarter.h"

// Starts programs on the machine itself. On Windows the whole text is the
// command line of the new process; elsewhere it is split into the program and
// its arguments, with double quotes grouping words, and run without a shell.
class SystemProgramStarter final : public ProgramStarter
{
public:
    bool start(const std::string &commandLine) override;
};
