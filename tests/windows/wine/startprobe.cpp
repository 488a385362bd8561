// Writes its own command line to "<its path>.started", so that a test can see
// that this program, and not another one, was started, and how.
#include <cstdio>
#include <string>
#include <windows.h>

int main()
{
    char path[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0)
        return 1;
    const std::string note = std::string(path) + ".started";
    const std::string partial = note + ".part";
    std::FILE *file = std::fopen(partial.c_str(), "w");
    if (!file)
        return 1;
    std::fputs(GetCommandLineA(), file);
    std::fclose(file);
    // Renamed when complete, so the test never reads half a note.
    return MoveFileA(partial.c_str(), note.c_str()) ? 0 : 1;
}
