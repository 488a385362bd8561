// The launcher's Windows side against the real registry, file system and
// process start of Windows or Wine. The registry is filled with reg.exe, as
// an administrator would; the system-information tool is played by
// startprobe.exe, copied into a folder with a blank in its name.
#include "platform/system/messagesink.h"
#include "platform/system/systemfileprobe.h"
#include "platform/system/systemprogramstarter.h"
#include "platform/system/systemregistry.h"
#include "windows/getkeyvalue.h"
#include "windows/sysinfolauncher.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

namespace {

int failures = 0;

void check(bool ok, const char *what, int line)
{
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "tst_winlauncher.cpp:%d: FAILED: %s\n", line, what);
    }
}

#define CHECK(condition) check((condition), #condition, __LINE__)

const std::string TestKey = "SOFTWARE\\Lumora Tests";

// Runs a command line and waits for it, at most a minute. The exit code, or -1.
int runAndWait(const std::string &commandLine)
{
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

// One argument of a command line as the C runtime splits it: in quotes, with
// a backslash before each quote and doubled backslashes before a quote.
std::string argument(const std::string &text)
{
    std::string result = "\"";
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        result.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, '\\');
    return result + '"';
}

bool regAdd(const std::string &key, const std::string &value, const char *type,
            const std::string &data)
{
    return runAndWait("reg.exe add " + argument("HKLM\\" + key) + " /v " + argument(value) +
                      " /t " + type + " /d " + argument(data) + " /f") == 0;
}

void regDelete(const std::string &key)
{
    runAndWait("reg.exe delete " + argument("HKLM\\" + key) + " /f");
}

bool exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The command line that startprobe.exe at program noted, once it has run;
// empty when it has not run within the time given.
std::string waitForStart(const std::string &program, DWORD milliseconds)
{
    const std::string note = program + ".started";
    for (DWORD waited = 0; waited <= milliseconds; waited += 50) {
        std::ifstream file(note);
        if (file)
            return std::string(std::istreambuf_iterator<char>(file), {});
        Sleep(50);
    }
    return {};
}

class RecordingSink final : public MessageSink
{
public:
    void showMessage(const std::string &text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// The real program start, with a record of what it was asked to start.
class RecordingStarter final : public ProgramStarter
{
public:
    bool start(const std::string &commandLine) override
    {
        started.push_back(commandLine);
        return system.start(commandLine);
    }
    std::vector<std::string> started;

private:
    SystemProgramStarter system;
};

// Folders and programs of one test run under the temporary folder:
//   <base>\Lumora Tools\MSINFO32.EXE   the tool, in a folder with a blank
//   <base>\Lumora.exe                  what an unquoted start would run instead
//   <base>\Hidden Tools\MSINFO32.EXE   a hidden file
//   <base>\Folder Tools\MSINFO32.EXE   a folder
//   <base>\Empty Tools                 no tool at all
struct Fixture
{
    std::string base;
    std::string tools;
    std::string tool;
    std::string decoy;

    bool create(const std::string &probe)
    {
        char temp[MAX_PATH] = {};
        if (GetTempPathA(MAX_PATH, temp) == 0)
            return false;
        base = std::string(temp) + "lumora-" + std::to_string(GetCurrentProcessId());
        tools = base + "\\Lumora Tools";
        tool = tools + "\\MSINFO32.EXE";
        decoy = base + "\\Lumora.exe";
        const std::string hidden = base + "\\Hidden Tools\\MSINFO32.EXE";
        return CreateDirectoryA(base.c_str(), nullptr) &&
               CreateDirectoryA(tools.c_str(), nullptr) &&
               CreateDirectoryA((base + "\\Hidden Tools").c_str(), nullptr) &&
               CreateDirectoryA((base + "\\Folder Tools").c_str(), nullptr) &&
               CreateDirectoryA((base + "\\Folder Tools\\MSINFO32.EXE").c_str(), nullptr) &&
               CreateDirectoryA((base + "\\Empty Tools").c_str(), nullptr) &&
               CopyFileA(probe.c_str(), tool.c_str(), FALSE) &&
               CopyFileA(probe.c_str(), decoy.c_str(), FALSE) &&
               CopyFileA(probe.c_str(), hidden.c_str(), FALSE) &&
               SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
    }

    void forgetStarts() const
    {
        DeleteFileA((tool + ".started").c_str());
        DeleteFileA((decoy + ".started").c_str());
    }
};

void lookups()
{
    SystemRegistry registry;
    regDelete(TestKey);
    CHECK(regAdd(TestKey, "Text", "REG_SZ", "C:\\Program Files\\Tool\\tool.exe"));
    CHECK(regAdd(TestKey, "Fits", "REG_SZ", std::string(1023, 'a')));
    CHECK(regAdd(TestKey, "Too long", "REG_SZ", std::string(1024, 'a')));
    CHECK(regAdd(TestKey, "Number", "REG_DWORD", "16909060"));
    CHECK(regAdd(TestKey, "Low zero", "REG_DWORD", "256"));
    CHECK(regAdd(TestKey, "Expandable", "REG_EXPAND_SZ", "%SystemRoot%\\tool.exe"));
    CHECK(regAdd(TestKey, "No end", "REG_BINARY", std::string(2 * KeyValueBufferSize, '4')));

    const auto read = [&](const std::string &key, const std::string &value, std::string entry,
                          const std::string &expected, bool found) {
        const bool result = GetKeyValue(registry, Registry::LocalMachine, key, value, entry);
        CHECK(result == found);
        CHECK(entry == expected);
        if (result != found || entry != expected)
            std::fprintf(stderr, "  value \"%s\" gave \"%.60s\"\n", value.c_str(), entry.c_str());
    };
    read(TestKey, "Text", "entry", "C:\\Program Files\\Tool\\tool.exe", true);
    read(TestKey, "Fits", "entry", std::string(1023, 'a'), true);
    read(TestKey, "Too long", "entry", "", false);
    read(TestKey, "Number", "entry", "16909060", true);
    read(TestKey, "Low zero", "", "256", true);
    read(TestKey, "Expandable", "entry", "entry", true);
    read(TestKey, "Missing", "entry", "", false);
    read(TestKey + "\\Missing", "Text", "entry", "", false);

    bool thrown = false;
    try {
        std::string entry;
        GetKeyValue(registry, Registry::LocalMachine, TestKey, "No end", entry);
    } catch (const RegistryDataError &) {
        thrown = true;
    }
    CHECK(thrown);
    regDelete(TestKey);
}

struct StartCase
{
    const char *name;
    std::function<void(const Fixture &)> setUp;
    bool starts;
    std::size_t attempts; // starts asked of the system, successful or not
};

void starts(const Fixture &fixture)
{
    const std::string commandKey = SysInfoLauncher::CommandKey;
    const std::string folderKey = SysInfoLauncher::FolderKey;
    const auto command = [&](const char *type, const std::string &text) {
        CHECK(regAdd(commandKey, SysInfoLauncher::CommandValue, type, text));
    };
    const auto folder = [&](const std::string &text) {
        CHECK(regAdd(folderKey, SysInfoLauncher::FolderValue, "REG_SZ", text));
    };
    const std::vector<StartCase> cases = {
        {"command names the tool", [&](const Fixture &f) { command("REG_SZ", quoted(f.tool)); },
         true, 1},
        {"command names no file, folder not read",
         [&](const Fixture &f) {
             command("REG_SZ", f.base + "\\Missing\\MSINFO32.EXE");
             folder(f.tools);
         },
         false, 1},
        {"expandable command counts as found and empty",
         [&](const Fixture &f) {
             command("REG_EXPAND_SZ", quoted(f.tool));
             folder(f.tools);
         },
         false, 0},
        {"folder with a blank", [&](const Fixture &f) { folder(f.tools); }, true, 1},
        {"folder ending in a backslash", [&](const Fixture &f) { folder(f.tools + "\\"); }, true,
         1},
        {"folder without the tool", [&](const Fixture &f) { folder(f.base + "\\Empty Tools"); },
         false, 0},
        {"hidden tool", [&](const Fixture &f) { folder(f.base + "\\Hidden Tools"); }, false, 0},
        {"tool that is a folder", [&](const Fixture &f) { folder(f.base + "\\Folder Tools"); },
         false, 0},
        {"neither value", [](const Fixture &) {}, false, 0},
    };

    for (const StartCase &test : cases) {
        std::fprintf(stderr, "start: %s\n", test.name);
        regDelete(commandKey);
        regDelete(folderKey);
        fixture.forgetStarts();
        test.setUp(fixture);

        SystemRegistry registry;
        SystemFileProbe files;
        RecordingStarter programs;
        RecordingSink messages;
        SysInfoLauncher(registry, files, programs, messages).StartSysInfo();

        CHECK(programs.started.size() == test.attempts);
        if (test.starts) {
            CHECK(messages.shown.empty());
            // The tool itself ran, not the program named after the folder's
            // first word, and it saw its path in quotes.
            const std::string seen = waitForStart(fixture.tool, 30000);
            CHECK(!seen.empty());
            CHECK(seen.front() == '"');
            CHECK(!exists(fixture.decoy + ".started"));
        } else {
            CHECK(messages.shown == std::vector<std::string>{SysInfoLauncher::UnavailableMessage});
        }
    }
    regDelete(commandKey);
    regDelete(folderKey);
}

std::string ownFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\'));
}

} // namespace

int main()
{
    lookups();
    Fixture fixture;
    CHECK(fixture.create(ownFolder() + "\\startprobe.exe"));
    if (failures == 0)
        starts(fixture);
    if (failures == 0)
        std::fprintf(stderr, "All passed\n");
    else
        std::fprintf(stderr, "%d checks failed\n", failures);
    return failures == 0 ? 0 : 1;
}
