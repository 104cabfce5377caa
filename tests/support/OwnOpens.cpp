// The C library's declarations of the opening calls, each as the symbol it names: no large-file
// renaming and no inline wrappers of the fortified headers, so that the definitions below are the
// symbols the other libraries call. Built outside the unity batches for this.
#undef _FILE_OFFSET_BITS
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>

#include "OwnOpens.h"

#include <QFile>

#include <atomic>
#include <cerrno>

namespace zelttest {

namespace {

/// A file counted: its identity and its openings. Lock-free, since every opening of every thread
/// passes here, a child between fork and exec too, where a lock held by another thread of the
/// parent would never be let go.
struct Counted
{
    std::atomic<bool> used {false};
    std::atomic<bool> ready {false};
    dev_t device = 0;
    ino_t inode = 0;
    std::atomic<int> opens {0};
};

constexpr int slotCount = 8;
Counted counted[slotCount];
std::atomic<int> counting {0};

/// Counts \a fd where it is one of the counted files; errno stays as the opening left it.
void opened(int fd)
{
    if (fd < 0 || counting.load(std::memory_order_acquire) == 0)
        return;
    const int saved = errno;
    struct stat status
    {
    };
    if (::fstat(fd, &status) == 0) {
        for (Counted& file : counted) {
            if (file.ready.load(std::memory_order_acquire) && file.device == status.st_dev
                && file.inode == status.st_ino)
                file.opens.fetch_add(1, std::memory_order_relaxed);
        }
    }
    errno = saved;
}

void opened(FILE* stream)
{
    if (stream)
        opened(::fileno(stream));
}

/// The next definition of \a name after the program's own: the C library's.
template<typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

/// The mode argument is there only for a call that may create a file.
bool takesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

OwnOpens::OwnOpens(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        failure = QStringLiteral("%1 is not there").arg(path);
        return;
    }
    for (int i = 0; i < slotCount; ++i) {
        bool expected = false;
        if (counted[i].used.compare_exchange_strong(expected, true)) {
            counted[i].device = status.st_dev;
            counted[i].inode = status.st_ino;
            counted[i].opens = 0;
            counted[i].ready.store(true, std::memory_order_release);
            counting.fetch_add(1, std::memory_order_acq_rel);
            slot = i;
            return;
        }
    }
    failure = QStringLiteral("more than %1 files counted at once").arg(slotCount);
}

OwnOpens::~OwnOpens()
{
    if (slot < 0)
        return;
    counted[slot].ready.store(false, std::memory_order_release);
    counting.fetch_sub(1, std::memory_order_acq_rel);
    counted[slot].used.store(false, std::memory_order_release);
}

int OwnOpens::count() const
{
    return slot < 0 ? 0 : counted[slot].opens.load(std::memory_order_relaxed);
}

} // namespace zelttest

// The program's own definitions of the C library's opening calls, the ones a library loaded by
// the program reaches first.
#define ZELT_EXPORTED extern "C" __attribute__((visibility("default")))

#define ZELT_OPEN(name) \
    ZELT_EXPORTED int name(const char* path, int flags, ...) \
    { \
        static const auto library = zelttest::next<int (*)(const char*, int, ...)>(#name); \
        mode_t mode = 0; \
        if (zelttest::takesMode(flags)) { \
            va_list arguments; \
            va_start(arguments, flags); \
            mode = va_arg(arguments, mode_t); \
            va_end(arguments); \
        } \
        const int fd = library(path, flags, mode); \
        zelttest::opened(fd); \
        return fd; \
    }
ZELT_OPEN(open)
ZELT_OPEN(open64)

#define ZELT_OPENAT(name) \
    ZELT_EXPORTED int name(int directory, const char* path, int flags, ...) \
    { \
        static const auto library = zelttest::next<int (*)(int, const char*, int, ...)>(#name); \
        mode_t mode = 0; \
        if (zelttest::takesMode(flags)) { \
            va_list arguments; \
            va_start(arguments, flags); \
            mode = va_arg(arguments, mode_t); \
            va_end(arguments); \
        } \
        const int fd = library(directory, path, flags, mode); \
        zelttest::opened(fd); \
        return fd; \
    }
ZELT_OPENAT(openat)
ZELT_OPENAT(openat64)

// What the fortified headers of a library built with them call in place of open and openat.
#define ZELT_OPEN_CHECKED(name) \
    ZELT_EXPORTED int name(const char* path, int flags) \
    { \
        static const auto library = zelttest::next<int (*)(const char*, int)>(#name); \
        const int fd = library(path, flags); \
        zelttest::opened(fd); \
        return fd; \
    }
ZELT_OPEN_CHECKED(__open_2)
ZELT_OPEN_CHECKED(__open64_2)

#define ZELT_OPENAT_CHECKED(name) \
    ZELT_EXPORTED int name(int directory, const char* path, int flags) \
    { \
        static const auto library = zelttest::next<int (*)(int, const char*, int)>(#name); \
        const int fd = library(directory, path, flags); \
        zelttest::opened(fd); \
        return fd; \
    }
ZELT_OPENAT_CHECKED(__openat_2)
ZELT_OPENAT_CHECKED(__openat64_2)

#define ZELT_FOPEN(name) \
    ZELT_EXPORTED FILE* name(const char* path, const char* mode) \
    { \
        static const auto library = zelttest::next<FILE* (*)(const char*, const char*)>(#name); \
        FILE* const stream = library(path, mode); \
        zelttest::opened(stream); \
        return stream; \
    }
ZELT_FOPEN(fopen)
ZELT_FOPEN(fopen64)

#define ZELT_FREOPEN(name) \
    ZELT_EXPORTED FILE* name(const char* path, const char* mode, FILE* stream) \
    { \
        static const auto library = zelttest::next<FILE* (*)(const char*, const char*, FILE*)>(#name); \
        FILE* const reopened = library(path, mode, stream); \
        zelttest::opened(reopened); \
        return reopened; \
    }
ZELT_FREOPEN(freopen)
ZELT_FREOPEN(freopen64)
