#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// The system calls the file service makes, one virtual function each, so that
// a test can make any one of them fail the way a disk does. Each behaves as
// the system call of its name: it returns -1 and sets errno on failure. The
// base class makes the real calls; errors are not retried here, the caller
// decides which ones to try again.
class SystemCalls
{
public:
    virtual ~SystemCalls() = default;

    // The real system calls.
    static SystemCalls &real();

    virtual int open(const char *path, int flags, mode_t mode);
    // Creates and opens a new file from a template ending in "XXXXXX", which
    // it fills in (mkostemp).
    virtual int makeTemporary(char *pathTemplate, int flags);
    virtual ssize_t read(int fd, void *buffer, size_t size);
    virtual ssize_t write(int fd, const void *buffer, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int fstat(int fd, struct stat *info);
    virtual int stat(const char *path, struct stat *info);
    virtual int lstat(const char *path, struct stat *info);
    virtual int fchmod(int fd, mode_t mode);
    virtual int futimens(int fd, const struct timespec times[2]);
    virtual int rename(const char *from, const char *to);
    // Moves a file to a name that must not be taken yet (renameat2 with
    // RENAME_NOREPLACE); EINVAL where the file system cannot.
    virtual int renameNoReplace(const char *from, const char *to);
    virtual int link(const char *from, const char *to);
    virtual int unlink(const char *path);
};
