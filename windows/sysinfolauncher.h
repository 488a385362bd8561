#pragma once

#include <string>

class FileProbe;
class MessageSink;
class ProgramStarter;
class Registry;

// Finds the system-information tool through the registry and starts it, or
// tells the user that it cannot.
class SysInfoLauncher
{
public:
    static constexpr const char *CommandKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    static constexpr const char *CommandValue = "PATH";
    static constexpr const char *FolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
    static constexpr const char *FolderValue = "MSINFO";
    static constexpr const char *ProgramName = "\\MSINFO32.EXE";
    static constexpr const char *UnavailableMessage =
        "System Information Is Unavailable At This Time";

    SysInfoLauncher(Registry &registry, const FileProbe &files, ProgramStarter &programs,
                    MessageSink &messages);

    void StartSysInfo();

private:
    // The command to start, or empty when the tool cannot be found.
    std::string findCommand();

    Registry &registry_;
    const FileProbe &files_;
    ProgramStarter &programs_;
    MessageSink &messages_;
};
