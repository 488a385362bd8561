/*
 * Forwards each virtual call to the C library function and returns its result untouched, with
 * errno left for the caller to read. The leading :: matters in nearly all of them: inside a member
 * the plain name would find the member itself, which would then call itself without end.
 */
#include "platform/files/systemcalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

SystemCalls &SystemCalls::real()
{
    // Stateless: one instance serves every file service.
    static SystemCalls calls;
    return calls;
}

int SystemCalls::open(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int SystemCalls::makeTemporary(char *pathTemplate, int flags)
{
    // The template is rewritten in place, so it must be a writable buffer, not a literal.
    return ::mkostemp(pathTemplate, flags);
}

ssize_t SystemCalls::read(int fd, void *buffer, size_t size)
{
    return ::read(fd, buffer, size);
}

ssize_t SystemCalls::write(int fd, const void *buffer, size_t size)
{
    return ::write(fd, buffer, size);
}

int SystemCalls::fsync(int fd)
{
    return ::fsync(fd);
}

int SystemCalls::close(int fd)
{
    // Linux releases the descriptor even when close reports EINTR; calling again could close a
    // file another thread has just opened.
    return ::close(fd);
}

int SystemCalls::fstat(int fd, struct stat *info)
{
    return ::fstat(fd, info);
}

int SystemCalls::stat(const char *path, struct stat *info)
{
    return ::stat(path, info);
}

int SystemCalls::lstat(const char *path, struct stat *info)
{
    return ::lstat(path, info);
}

int SystemCalls::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int SystemCalls::futimens(int fd, const struct timespec times[2])
{
    return ::futimens(fd, times);
}

int SystemCalls::rename(const char *from, const char *to)
{
    return ::rename(from, to);
}

int SystemCalls::renameNoReplace(const char *from, const char *to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int SystemCalls::link(const char *from, const char *to)
{
    return ::link(from, to);
}

int SystemCalls::unlink(const char *path)
{
    return ::unlink(path);
}
