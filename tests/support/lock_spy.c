/* A spy preloaded into a program under test: it records every byte-range lock request
 * (fcntl F_SETLK, F_SETLKW and their open-file-description forms) with the file it names, in
 * the file the environment variable VELORAD_LOCK_SPY names, one "type path" line per call.
 * With VELORAD_LOCK_REFUSE set it refuses every such request as a share without byte-range
 * locks does (ENOLCK). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int isLockRequest(int cmd)
{
    return cmd == F_SETLK || cmd == F_SETLKW
#ifdef F_OFD_SETLK
        || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW
#endif
        ;
}

static int refused(int cmd)
{
    if (!isLockRequest(cmd) || !getenv("VELORAD_LOCK_REFUSE")) return 0;
    errno = ENOLCK;
    return 1;
}

static void note(int fd, int cmd, void *arg)
{
    if (!isLockRequest(cmd)) return;
    const char *log = getenv("VELORAD_LOCK_SPY");
    if (!log || !arg) return;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return;
    path[n] = 0;
    const struct flock *fl = (const struct flock *)arg;
    char line[4200];
    const int len = snprintf(line, sizeof line, "%d %s\n", (int)fl->l_type, path);
    const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0) return;
    if (write(out, line, (size_t)len) < 0) { /* nothing to do */ }
    close(out);
}

typedef int (*fcntl_fn)(int, int, ...);

int fcntl(int fd, int cmd, ...)
{
    static fcntl_fn real;
    if (!real) real = (fcntl_fn)dlsym(RTLD_NEXT, "fcntl");
    va_list ap;
    va_start(ap, cmd);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    note(fd, cmd, arg);
    if (refused(cmd)) return -1;
    return real(fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...)
{
    static fcntl_fn real;
    if (!real) real = (fcntl_fn)dlsym(RTLD_NEXT, "fcntl64");
    if (!real) real = (fcntl_fn)dlsym(RTLD_NEXT, "fcntl");
    va_list ap;
    va_start(ap, cmd);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    note(fd, cmd, arg);
    if (refused(cmd)) return -1;
    return real(fd, cmd, arg);
}
