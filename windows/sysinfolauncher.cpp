/*
 * Looks for a complete command in the registry first, then for a folder to join with the program's
 * name, and starts what it finds. A missing entry, a missing file, a failed start and a thrown
 * std::exception all end in the same message.
 */
#include "windows/sysinfolauncher.h"

#include "platform/system/fileprobe.h"
#include "platform/system/messagesink.h"
#include "platform/system/programstarter.h"
#include "windows/getkeyvalue.h"

#include <exception>

SysInfoLauncher::SysInfoLauncher(Registry &registry, const FileProbe &files,
                                 ProgramStarter &programs, MessageSink &messages)
    : registry_(registry), files_(files), programs_(programs), messages_(messages)
{
}

void SysInfoLauncher::StartSysInfo()
{
    bool started = false;
    try {
        const std::string command = findCommand();
        // The command can be empty even when the lookup succeeded, as GetKeyValue leaves it
        // untouched for a value of another type.
        started = !command.empty() && programs_.start(command);
    } catch (const std::exception &) {
        started = false;
    }
    if (!started)
        messages_.showMessage(UnavailableMessage);
}

std::string SysInfoLauncher::findCommand()
{
    std::string command;
    // A command found here is used as it stands, with no file check and no added quotes.
    if (GetKeyValue(registry_, Registry::LocalMachine, CommandKey, CommandValue, command))
        return command;
    if (!GetKeyValue(registry_, Registry::LocalMachine, FolderKey, FolderValue, command))
        return {};
    // A folder of C:\Tools gives C:\Tools\MSINFO32.EXE.
    const std::string program = command + ProgramName;
    if (!files_.isPlainFile(program))
        return {};
    // Quoted, so that a folder with blanks in its name cannot start a program
    // named after the part before the first blank.
    return '"' + program + '"';
}
