// lumora-engine-jail: starts a program of the web engine, confined to what
// its renderers need to read: the system's programs, libraries and fonts.
//
//     lumora-engine-jail PROGRAM [ARGUMENT...]
//
// The engine starts its zygote through this program when its own sandbox is
// off (for the superuser), and every renderer is forked from the zygote, so
// none of them can open the user's files or the system's secrets: a page's
// XSLT stylesheet, whose entities the engine's XML library opens by itself,
// reads nothing. The browser process reads the documents and pictures the
// user steps onto and hands them over. Where the kernel has no Landlock,
// the program is started as it is.
#include <array>
#include <fcntl.h>
#include <linux/landlock.h>
#include <pwd.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr __u64 ReadAccess =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr __u64 FileAccess = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE;
constexpr __u64 AllAccess =
    ReadAccess | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
    LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
    LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
    LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;

// What a renderer reads: programs, libraries, the engine's resources and
// fonts, the font cache, the time zone, and what the kernel tells of the
// process and the machine.
constexpr std::array ReadOnly = {
    "/usr",           "/lib",  "/lib32",     "/lib64",
    "/bin",           "/sbin", "/etc/fonts", "/etc/ld.so.cache",
    "/etc/localtime", "/proc", "/sys",       "/var/cache/fontconfig",
};

// The fonts and font cache of the user's own, below their home folder.
constexpr std::array HomeReadOnly = {"/.fonts", "/.local/share/fonts", "/.cache/fontconfig"};

void allow(int ruleset, const char *path, __u64 access)
{
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return;
    landlock_path_beneath_attr rule = {};
    rule.parent_fd = fd;
    rule.allowed_access = access;
    // A file, not a folder, takes only the rights that a file has.
    if (syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0) {
        rule.allowed_access = access & FileAccess;
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    }
    close(fd);
}

void confine()
{
    landlock_ruleset_attr attributes = {};
    attributes.handled_access_fs = AllAccess;
    const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0);
    if (ruleset < 0)
        return;
    const int fd = static_cast<int>(ruleset);
    for (const char *path : ReadOnly)
        allow(fd, path, ReadAccess);
    if (const passwd *user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        for (const char *below : HomeReadOnly)
            allow(fd, (std::string(user->pw_dir) + below).c_str(), ReadAccess);
    }
    // Shared memory and the devices a process opens (null, random).
    allow(fd, "/dev", AllAccess);
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        syscall(SYS_landlock_restrict_self, fd, 0);
    close(fd);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    confine();
    execv(argv[1], argv + 1);
    return 127;
}
