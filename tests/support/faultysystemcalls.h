#pragma once

#include "platform/files/systemcalls.h"

#include <array>
#include <cerrno>
#include <vector>

// System calls that fail on request the way a disk makes them fail, to see
// what the file service leaves behind. Every call not chosen to fail is made
// for real.
//
//   FaultySystemCalls calls;
//   FileService files(calls);
//   calls.failNext(FaultySystemCalls::Write, 2, ENOSPC); // the second write from now
//   calls.failAt(7, EIO);                                // the 7th call of any kind from now
//
// made() counts the calls so far, so a test can run an operation once without
// faults to learn how many calls it makes, then fail each of them in turn. An
// injected failure has no effect: the call is not made at all, as with EINTR.
class FaultySystemCalls : public SystemCalls
{
public:
    enum Call
    {
        Open,
        MakeTemporary,
        Read,
        Write,
        Fsync,
        Close,
        Fstat,
        Stat,
        Lstat,
        Fchmod,
        Futimens,
        Rename,
        RenameNoReplace,
        Link,
        Unlink,
        Any, // matches a call of every kind
    };

    static const char *name(Call call)
    {
        static constexpr std::array<const char *, Any + 1> names{
            "open",  "mkostemp", "read",     "write",  "fsync",     "close", "fstat",  "stat",
            "lstat", "fchmod",   "futimens", "rename", "renameat2", "link",  "unlink", "any"};
        return names[static_cast<std::size_t>(call)];
    }

    // The nth call of the kind from now (1: the next one) fails with error,
    // and so do the times - 1 calls of the kind after it; times -1: every one.
    void failNext(Call call, int nth, int error, int times = 1)
    {
        faults_.push_back({call, nth, error, times});
    }
    // The nth call of any kind from now fails with error.
    void failAt(int nth, int error) { failNext(Any, nth, error); }
    // No call fails any more.
    void clearFaults() { faults_.clear(); }

    int made() const { return static_cast<int>(log.size()); }

    // The kind of every call made, in order.
    std::vector<Call> log;
    // The calls that failed because a fault was injected, by their place in
    // the log counted from 1.
    std::vector<int> failed;

    int open(const char *path, int flags, mode_t mode) override
    {
        return fault(Open) ? -1 : SystemCalls::open(path, flags, mode);
    }
    int makeTemporary(char *pathTemplate, int flags) override
    {
        return fault(MakeTemporary) ? -1 : SystemCalls::makeTemporary(pathTemplate, flags);
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        return fault(Read) ? -1 : SystemCalls::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        return fault(Write) ? -1 : SystemCalls::write(fd, buffer, size);
    }
    int fsync(int fd) override { return fault(Fsync) ? -1 : SystemCalls::fsync(fd); }
    int close(int fd) override
    {
        // A failed close still releases the descriptor, as the kernel's does.
        if (fault(Close)) {
            const int error = errno;
            SystemCalls::close(fd);
            errno = error;
            return -1;
        }
        return SystemCalls::close(fd);
    }
    int fstat(int fd, struct stat *info) override
    {
        return fault(Fstat) ? -1 : SystemCalls::fstat(fd, info);
    }
    int stat(const char *path, struct stat *info) override
    {
        return fault(Stat) ? -1 : SystemCalls::stat(path, info);
    }
    int lstat(const char *path, struct stat *info) override
    {
        return fault(Lstat) ? -1 : SystemCalls::lstat(path, info);
    }
    int fchmod(int fd, mode_t mode) override
    {
        return fault(Fchmod) ? -1 : SystemCalls::fchmod(fd, mode);
    }
    int futimens(int fd, const struct timespec times[2]) override
    {
        return fault(Futimens) ? -1 : SystemCalls::futimens(fd, times);
    }
    int rename(const char *from, const char *to) override
    {
        return fault(Rename) ? -1 : SystemCalls::rename(from, to);
    }
    int renameNoReplace(const char *from, const char *to) override
    {
        return fault(RenameNoReplace) ? -1 : SystemCalls::renameNoReplace(from, to);
    }
    int link(const char *from, const char *to) override
    {
        return fault(Link) ? -1 : SystemCalls::link(from, to);
    }
    int unlink(const char *path) override { return fault(Unlink) ? -1 : SystemCalls::unlink(path); }

private:
    struct Fault
    {
        Call call;
        int countdown;
        int error;
        int times;
    };

    // Records the call; true, with errno set, when it is to fail.
    bool fault(Call call)
    {
        log.push_back(call);
        int error = 0;
        for (auto it = faults_.begin(); it != faults_.end();) {
            if (it->call != Any && it->call != call) {
                ++it;
                continue;
            }
            if (it->countdown > 1) {
                --it->countdown;
                ++it;
                continue;
            }
            if (error == 0)
                error = it->error;
            if (it->times > 0)
                --it->times;
            it = it->times == 0 ? faults_.erase(it) : it + 1;
        }
        if (error == 0)
            return false;
        failed.push_back(made());
        errno = error;
        return true;
    }

    std::vector<Fault> faults_;
};
