/*
 * Launches a program from a single text and reports whether it could be started, without waiting
 * for it to end.
 */
#include "platform/system/systemprogramstarter.h"

#ifdef _WIN32

#include <vector>
#include <windows.h>

bool SystemProgramStarter::start(const std::string &commandLine)
{
    if (commandLine.empty())
        return false;
    // CreateProcessA may write into the command line, so it gets its own copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    // Closing the handles does not end the new process. It only gives up this program's hold on
    // it, which would otherwise leak at each start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

#else

#include <QProcess>
#include <QString>
#include <QStringList>

bool SystemProgramStarter::start(const std::string &commandLine)
{
    // The text "a b" c, quotes included, gives the program a b with the argument c. Text of spaces
    // alone gives an empty list, from which takeFirst() must not be called.
    QStringList arguments = QProcess::splitCommand(
        QString::fromLocal8Bit(commandLine.data(), static_cast<qsizetype>(commandLine.size())));
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments);
}

#endif
