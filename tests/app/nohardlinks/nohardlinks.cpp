// Test helper, preloaded into a program so that it sees a file system without
// hard links (FAT, some network shares): link() and linkat() fail with EPERM
// and unnamed temporary files (O_TMPFILE) with EOPNOTSUPP, as such file
// systems answer. The load and each refusal are appended to the file named by
// NOHARDLINKS_LOG, so a test can tell the shim was in place. Linux only.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

void note(const char* what)
{
    const char* path = std::getenv("NOHARDLINKS_LOG");
    if (!path) {
        return;
    }
    // The raw call: open() is replaced below.
    const int fd = int(syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND, 0600));
    if (fd < 0) {
        return;
    }
    if (write(fd, what, std::strlen(what)) < 0) {
        // Nothing to report to: the log is the report.
    }
    close(fd);
}

[[gnu::constructor]] void loaded()
{
    note("loaded\n");
}

int refuse(const char* what, int error)
{
    note(what);
    errno = error;
    return -1;
}

bool unnamed(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE;
}

template <typename Real, typename... Args>
int forward(const char* name, Args... args)
{
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, name))(args...);
}

} // namespace

// The mode argument is read only when the flags say it was passed.
#define ZAVI_MODE_OF(flags)                                                                        \
    mode_t mode = 0;                                                                               \
    if ((flags) & (O_CREAT | __O_TMPFILE)) {                                                       \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        mode = va_arg(args, mode_t);                                                               \
        va_end(args);                                                                              \
    }

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

extern "C" {

int link(const char*, const char*)
{
    return refuse("link\n", EPERM);
}

int linkat(int, const char*, int, const char*, int)
{
    return refuse("linkat\n", EPERM);
}

int open(const char* path, int flags, ...)
{
    ZAVI_MODE_OF(flags)
    return unnamed(flags) ? refuse("tmpfile\n", EOPNOTSUPP)
                          : forward<OpenFn>("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    ZAVI_MODE_OF(flags)
    return unnamed(flags) ? refuse("tmpfile\n", EOPNOTSUPP)
                          : forward<OpenFn>("open64", path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    ZAVI_MODE_OF(flags)
    return unnamed(flags) ? refuse("tmpfile\n", EOPNOTSUPP)
                          : forward<OpenAtFn>("openat", dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...)
{
    ZAVI_MODE_OF(flags)
    return unnamed(flags) ? refuse("tmpfile\n", EOPNOTSUPP)
                          : forward<OpenAtFn>("openat64", dir, path, flags, mode);
}

} // extern "C"
