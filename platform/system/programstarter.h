#pragma once

#include <string>

// Starts a program from a command line (8-bit text in the system code page)
// in a normal window with the focus, without a shell and without waiting.
class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;

    // False when the program could not be started.
    virtual bool start(const std::string &commandLine) = 0;
};
