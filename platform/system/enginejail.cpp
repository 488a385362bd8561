// lumora-engine-jail: starts a program of the web engine, confined to what
// its renderers need: reading the system's programs, libraries and fonts,
// and shared memory.
//
//     lumora-engine-jail PROGRAM [ARGUMENT...]
//
// The engine starts its zygote through this program when its own sandbox is
// off (for the superuser), and every renderer is forked from the zygote, so
// none of them can open the user's files or the system's secrets, write or
// truncate any file outside shared memory, make or open a device beyond the
// few named below, reach another machine or another program's abstract
// socket, or signal a process outside the jail; the superuser's run as the
// user "nobody", with no capability: a page's XSLT stylesheet,
// whose entities the engine's XML library opens by itself, reads nothing and
// sends nothing. The browser process reads the documents and pictures the
// user steps onto and hands them over, and keeps the network to itself.
//
// The jail handles every right the running kernel's Landlock knows, so a
// newer kernel denies more. Where any part of the confinement cannot be
// set up, nothing is started: the jail exits with NotConfined.
#include <array>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The exit status when the program was not started.
constexpr int NotConfined = 125;

// Landlock rights newer than the system's headers may know, as the kernel's
// interface defines them.
constexpr __u64 FsTruncate = 1ULL << 14;

// The ruleset's attributes as the kernel's interface defines them today; a
// kernel that knows fewer takes the leading fields, the others left zero.
struct RulesetAttributes
{
    __u64 handledAccessFs;
    __u64 handledAccessNet;
    __u64 scoped;
};

constexpr __u64 ReadAccess =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr __u64 FileAccess = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE;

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

struct Grant
{
    const char *path;
    __u64 access;
};

// The devices a renderer opens, and nothing else of /dev: the engine's
// shared memory is a file it makes, sizes and removes in /dev/shm; the
// zygote reads its input from /dev/null and seeds its random numbers from
// /dev/urandom. None is opened for an ioctl.
constexpr std::array Devices = {
    Grant{"/dev/shm", LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                          LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                          FsTruncate},
    Grant{"/dev/null", LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE},
    Grant{"/dev/urandom", LANDLOCK_ACCESS_FS_READ_FILE},
};

// Any part of the confinement that cannot be set up ends the jail with
// nothing started.
[[noreturn]] void refuse()
{
    _exit(NotConfined);
}

long createRuleset(const RulesetAttributes &attributes)
{
    return syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0);
}

// Every right of one field of the ruleset that the running kernel knows:
// it refuses a ruleset with a right it does not know.
__u64 knownRights(__u64 RulesetAttributes::*field)
{
    __u64 known = 0;
    for (int bit = 0; bit < 64; ++bit) {
        RulesetAttributes probe = {};
        probe.*field = __u64(1) << bit;
        const long fd = createRuleset(probe);
        if (fd >= 0) {
            known |= probe.*field;
            close(static_cast<int>(fd));
        }
    }
    return known;
}

// Grants those of the rights beneath path that the kernel knows, where the
// path exists; a file, not a folder, takes only the rights that a file has.
void allow(int ruleset, __u64 handled, const char *path, __u64 access)
{
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return;
    landlock_path_beneath_attr rule = {};
    rule.parent_fd = fd;
    rule.allowed_access = access & handled;
    if (syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0) {
        rule.allowed_access =
            access & handled & (FileAccess | LANDLOCK_ACCESS_FS_WRITE_FILE | FsTruncate);
        if (syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
            refuse();
    }
    close(fd);
}

int landlockRuleset()
{
    if (syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) < 1)
        refuse();
    RulesetAttributes attributes = {};
    attributes.handledAccessFs = knownRights(&RulesetAttributes::handledAccessFs);
    // No port is allowed: every kind of network access the kernel can
    // deny is denied.
    attributes.handledAccessNet = knownRights(&RulesetAttributes::handledAccessNet);
    attributes.scoped = knownRights(&RulesetAttributes::scoped);
    const long ruleset = createRuleset(attributes);
    if (ruleset < 0)
        refuse();
    const int fd = static_cast<int>(ruleset);
    for (const char *path : ReadOnly)
        allow(fd, attributes.handledAccessFs, path, ReadAccess);
    if (const passwd *user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
        for (const char *below : HomeReadOnly)
            allow(fd, attributes.handledAccessFs, (std::string(user->pw_dir) + below).c_str(),
                  ReadAccess);
    }
    for (const Grant &device : Devices)
        allow(fd, attributes.handledAccessFs, device.path, device.access);
    return fd;
}

// The superuser's renderers run as the user "nobody", who owns nothing:
// what the rules leave them (the system's files, /proc, /sys) they read as
// any user may, and no file of the superuser's alone. Changing the user
// takes the last capabilities that allow it.
void leaveTheSuperuser()
{
    if (geteuid() != 0)
        return;
    const passwd *nobody = getpwnam("nobody");
    if (nobody == nullptr || nobody->pw_uid == 0 || nobody->pw_gid == 0)
        refuse();
    const uid_t user = nobody->pw_uid;
    const gid_t group = nobody->pw_gid;
    if (setgroups(1, &group) != 0 || setresgid(group, group, group) != 0 ||
        setresuid(user, user, user) != 0)
        refuse();
}

// The superuser's capabilities go: a renderer needs none, and with them it
// could read the kernel's memory, open raw sockets or make devices.
// A program started without them cannot win them back: the bounding set
// loses them all where this process may change it (the superuser), and no
// new privileges are given at the program's start in any case.
void dropCapabilities()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data = {};
    if (syscall(SYS_capget, &header, data.data()) != 0)
        refuse();
    if ((data[0].effective & (1U << CAP_SETPCAP)) != 0) {
        for (int capability = 0; prctl(PR_CAPBSET_READ, capability, 0, 0, 0) >= 0; ++capability) {
            if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
                refuse();
        }
    }
    leaveTheSuperuser();
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0)
        refuse();
    data = {};
    if (syscall(SYS_capset, &header, data.data()) != 0)
        refuse();
}

#if defined(__x86_64__)
constexpr __u32 OwnArchitecture = AUDIT_ARCH_X86_64;
// System calls of the x32 interface, numbered from here, are not ours.
constexpr __u32 ForeignCalls = 0x40000000;
#elif defined(__aarch64__)
constexpr __u32 OwnArchitecture = AUDIT_ARCH_AARCH64;
constexpr __u32 ForeignCalls = 0xffffffff;
#else
#error "the engine jail knows the system calls of x86-64 and AArch64 only"
#endif

// Renderers talk to the browser process over local sockets alone; the
// network is the browser's. A socket of any other family is refused, as is
// the kernel's submission ring, which makes sockets without the call.
constexpr sock_filter statement(__u16 code, __u32 value)
{
    return {code, 0, 0, value};
}

constexpr sock_filter jump(__u16 code, __u32 value, __u8 ifTrue, __u8 ifFalse)
{
    return {code, ifTrue, ifFalse, value};
}

void filterSockets()
{
    constexpr auto deny = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
    const std::array program = {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jump(BPF_JMP | BPF_JEQ | BPF_K, OwnArchitecture, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        jump(BPF_JMP | BPF_JGE | BPF_K, ForeignCalls, 5, 0),
        jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_io_uring_setup, 4, 0),
        jump(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        jump(BPF_JMP | BPF_JEQ | BPF_K, AF_UNIX, 1, 0),
        statement(BPF_RET | BPF_K, deny),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter = {static_cast<unsigned short>(program.size()),
                               const_cast<sock_filter *>(program.data())};
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0) != 0)
        refuse();
}

void confine()
{
    const int ruleset = landlockRuleset();
    dropCapabilities();
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        refuse();
    filterSockets();
    if (syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        refuse();
    close(ruleset);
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
