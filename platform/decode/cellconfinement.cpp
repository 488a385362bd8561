#include "platform/decode/cellconfinement.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace CellConfinement {

namespace {

// The rule set's attributes as the kernel's newest versions know them;
// Debian 12's headers stop at the file-system rights.
struct RulesetAttributes
{
    std::uint64_t handledAccessFs = 0;
    std::uint64_t handledAccessNet = 0;
    std::uint64_t scoped = 0;
};

// The versions that first knew the network rights and the scopes.
constexpr long NetVersion = 4;
constexpr long ScopeVersion = 6;

long landlockVersion()
{
    return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
}

// Whether the kernel takes a rule set that handles these rights, that is,
// knows each of them.
bool knows(const RulesetAttributes &attributes, std::size_t size)
{
    const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, size, 0);
    if (ruleset < 0)
        return false;
    close(int(ruleset));
    return true;
}

// Every right of one kind the running kernel knows, asked of it one by one,
// so that rights newer than these headers are handled too.
template <typename Field> std::uint64_t everyKnown(Field field, std::size_t size)
{
    std::uint64_t known = 0;
    for (int bit = 0; bit < 64; ++bit) {
        RulesetAttributes attributes;
        attributes.*field = std::uint64_t(1) << bit;
        if (knows(attributes, size))
            known |= std::uint64_t(1) << bit;
    }
    return known;
}

} // namespace

// Landlock handling every right the kernel knows, with no path and no port
// allowed: nothing can be opened, made, removed, truncated or reached by
// TCP, and no abstract socket or process outside the cell reached.
bool restrictFiles()
{
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    const long version = landlockVersion();
    if (version < 1)
        return false;
    const std::size_t size = version >= ScopeVersion ? sizeof(RulesetAttributes)
                             : version >= NetVersion ? 2 * sizeof(std::uint64_t)
                                                     : sizeof(std::uint64_t);
    RulesetAttributes attributes;
    attributes.handledAccessFs = everyKnown(&RulesetAttributes::handledAccessFs, size);
    if (version >= NetVersion)
        attributes.handledAccessNet = everyKnown(&RulesetAttributes::handledAccessNet, size);
    if (version >= ScopeVersion)
        attributes.scoped = everyKnown(&RulesetAttributes::scoped, size);
    if (attributes.handledAccessFs == 0)
        return false;
    const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, size, 0);
    if (ruleset < 0)
        return false;
    const bool restricted = syscall(SYS_landlock_restrict_self, int(ruleset), 0) == 0;
    close(int(ruleset));
    return restricted;
}

namespace {

bool bound(int resource, std::uint64_t soft, std::uint64_t hard)
{
    const rlimit limit = {rlim_t(soft), rlim_t(hard)};
    return setrlimit(resource, &limit) == 0;
}

} // namespace

bool boundResources(const Bounds &bounds)
{
    // The sanitizers' shadow memory already takes terabytes of address
    // space; their builds are bounded by the parent's watch on the cell's
    // resident memory alone.
#if !defined(__SANITIZE_ADDRESS__)
    if (!bound(RLIMIT_AS, bounds.addressSpace, bounds.addressSpace) ||
        !bound(RLIMIT_DATA, bounds.data, bounds.data))
        return false;
#endif
    // No core file of a crash, and few descriptors: the socket, the file
    // and the memory file of the picture under way.
    return bound(RLIMIT_CPU, bounds.lifetimeSeconds, bounds.lifetimeSeconds) &&
           bound(RLIMIT_CORE, 0, 0) && bound(RLIMIT_NOFILE, 32, 32);
}

// A check of one argument of a system call.
scmp_arg_cmp argument(unsigned int index, scmp_compare compare, scmp_datum_t value,
                      scmp_datum_t mask = 0)
{
    scmp_arg_cmp check = {};
    check.arg = index;
    check.op = compare;
    // A masked comparison takes the mask first.
    check.datum_a = compare == SCMP_CMP_MASKED_EQ ? mask : value;
    check.datum_b = compare == SCMP_CMP_MASKED_EQ ? value : 0;
    return check;
}

// The system calls a decode makes, each allowed alone; any other fails with
// EPERM. No open, no socket or connect, no fork, exec or process-cloning, no
// ioctl, no signal to another process.
bool filterSystemCalls()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (filter == nullptr)
        return false;
    bool added = true;
    const auto allow = [&](int call) {
        added = added && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    };
    for (const int call :
         {SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(writev),
          SCMP_SYS(close), SCMP_SYS(fstat), SCMP_SYS(lseek), SCMP_SYS(mmap), SCMP_SYS(munmap),
          SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(madvise), SCMP_SYS(brk), SCMP_SYS(futex),
          SCMP_SYS(sendmsg), SCMP_SYS(recvmsg), SCMP_SYS(memfd_create), SCMP_SYS(ftruncate),
          SCMP_SYS(fcntl), SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(rt_sigreturn),
          SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(sigaltstack),
          SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday),
          SCMP_SYS(nanosleep), SCMP_SYS(clock_nanosleep), SCMP_SYS(getpid), SCMP_SYS(gettid),
          SCMP_SYS(getrandom), SCMP_SYS(sched_yield), SCMP_SYS(sched_getaffinity),
          SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(getrusage), SCMP_SYS(getrlimit),
          SCMP_SYS(setrlimit), SCMP_SYS(poll), SCMP_SYS(ppoll), SCMP_SYS(membarrier),
          // The wake-up descriptors of the toolkit's threads,
          // which scale and convert large pictures.
          SCMP_SYS(eventfd2), SCMP_SYS(pipe2)})
        allow(call);
    const auto allowWhen = [&](int call, const scmp_arg_cmp &check) {
        added = added && seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, call, 1, &check) == 0;
    };
    // Its own limits only.
    allowWhen(SCMP_SYS(prlimit64), argument(0, SCMP_CMP_EQ, 0));
    // A signal to one of its own threads (abort raises one).
    allowWhen(SCMP_SYS(tgkill), argument(0, SCMP_CMP_EQ, scmp_datum_t(getpid())));
    // The metadata of a descriptor it holds, never of a path.
    allowWhen(SCMP_SYS(newfstatat), argument(3, SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH));
    allowWhen(SCMP_SYS(statx), argument(2, SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH));
    // Threads, never processes. clone3 takes its flags in memory, which the
    // filter cannot read: it is reported missing, so the C library falls
    // back to clone.
    allowWhen(SCMP_SYS(clone), argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD));
    added = added && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    const bool loaded = added && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded;
}

bool apply(const Bounds &bounds)
{
    return boundResources(bounds) && restrictFiles() && filterSystemCalls();
}

bool limitNextTask(std::uint64_t seconds)
{
    rusage usage = {};
    rlimit limit = {};
    if (getrusage(RUSAGE_SELF, &usage) != 0 || getrlimit(RLIMIT_CPU, &limit) != 0)
        return false;
    const std::uint64_t used = std::uint64_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
    if (used + seconds > limit.rlim_max)
        return false;
    limit.rlim_cur = rlim_t(used + seconds);
    return setrlimit(RLIMIT_CPU, &limit) == 0;
}

} // namespace CellConfinement
