#include "TerminateHandler.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifdef ZELT_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace zelttest {

namespace {

/// Where the last exception thrown on a thread was thrown: its type and the return addresses of
/// the throwing thread's frames. A thread of Qt's (the scene graph's render thread among them)
/// catches what leaves its run() and calls std::terminate from its start function, its frames
/// gone: only this record still says where.
struct ThrowSite
{
    const std::type_info* type = nullptr;
    int count = 0;
    void* frames[64];
};

thread_local ThrowSite lastThrow;

/// \a name demangled, or as it is where it is no C++ name; the caller frees a demangled name.
const char* demangle(const char* name, char** owned)
{
    int status = 0;
    *owned = name ? abi::__cxa_demangle(name, nullptr, nullptr, &status) : nullptr;
    return *owned ? *owned : name;
}

#ifdef ZELT_HAVE_LIBBACKTRACE

// Made at installation: the handler then finds the state ready on whichever thread it runs.
backtrace_state* state = nullptr;

void printError(void*, const char* message, int error)
{
    std::fprintf(stderr, "  (backtrace: %s%s%s)\n", message, error > 0 ? ": " : "",
                 error > 0 ? std::strerror(error) : "");
}

struct Frames
{
    int count = 0;
};

void printSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t)
{
    *static_cast<const char**>(data) = symbol;
}

/// One frame: its function (from the debug information, else the symbol tables), its file and
/// line where known, and the module with the offset that addr2line takes.
int printFrame(void* data, std::uintptr_t pc, const char* file, int line, const char* function)
{
    auto* frames = static_cast<Frames*>(data);
    if (!function)
        backtrace_syminfo(state, pc, printSymbol, printError, &function);
    char* owned = nullptr;
    const char* name = demangle(function, &owned);
    std::fprintf(stderr, "  #%-2d 0x%012lx %s", frames->count++, static_cast<unsigned long>(pc), name ? name : "??");
    std::free(owned);
    if (file)
        std::fprintf(stderr, " at %s:%d", file, line);
    Dl_info module {};
    if (dladdr(reinterpret_cast<void*>(pc), &module) && module.dli_fname)
        std::fprintf(stderr, " (%s+0x%lx)", module.dli_fname,
                     static_cast<unsigned long>(pc - reinterpret_cast<std::uintptr_t>(module.dli_fbase)));
    std::fputc('\n', stderr);
    return 0;
}

void printBacktrace()
{
    Frames frames;
    if (state)
        backtrace_full(state, 1, printFrame, printError, &frames);
}

/// The frames at \a addresses, return addresses all: each is looked up one byte before, within
/// the call that it returns from.
void printFrames(void* const* addresses, int count)
{
    Frames frames;
    for (int i = 0; i < count && state; ++i) {
        const auto pc = reinterpret_cast<std::uintptr_t>(addresses[i]) - 1;
        const int before = frames.count;
        backtrace_pcinfo(state, pc, printFrame, printError, &frames);
        if (frames.count == before)
            printFrame(&frames, pc, nullptr, 0, nullptr);
    }
}

#else

void printBacktrace()
{
    void* addresses[128];
    const int count = backtrace(addresses, 128);
    backtrace_symbols_fd(addresses, count, STDERR_FILENO);
}

void printFrames(void* const* addresses, int count)
{
    backtrace_symbols_fd(addresses, count, STDERR_FILENO);
}

#endif

std::atomic<bool> terminating {false};
thread_local bool inHandler = false;

[[noreturn]] void onTerminate()
{
    // A second terminate on this thread (something below threw) or on another one while the
    // first prints: the first finishes and aborts.
    if (inHandler)
        std::abort();
    inHandler = true;
    if (terminating.exchange(true)) {
        for (;;)
            pause();
    }
    std::fprintf(stderr, "terminate called on thread %ld", static_cast<long>(syscall(SYS_gettid)));
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type) {
        char* owned = nullptr;
        std::fprintf(stderr, " after throwing an instance of '%s'\n", demangle(type->name(), &owned));
        std::free(owned);
        try {
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception& exception) {
            std::fprintf(stderr, "  what(): %s\n", exception.what());
        } catch (...) {
            std::fprintf(stderr, "  (no std::exception: no message)\n");
        }
    } else {
        std::fprintf(stderr, " without an active exception\n");
    }
    // The record of this thread's last throw, when it threw this exception's type (the frames
    // above the throw, the record's own frame left out).
    if (type && lastThrow.type && *lastThrow.type == *type && lastThrow.count > 1) {
        std::fprintf(stderr, "where it was thrown, on this thread:\n");
        printFrames(lastThrow.frames + 1, lastThrow.count - 1);
    }
    std::fprintf(stderr, "backtrace of the thread that called it:\n");
    printBacktrace();
    std::fflush(stderr);
    std::abort();
}

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

} // namespace

} // namespace zelttest

// Every throw of the program passes here: the test program defines the runtime's throw, which the
// libraries it loads call too, records where it was called from and hands over to the runtime's
// own.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*))
{
    static const auto runtime = reinterpret_cast<zelttest::CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    zelttest::lastThrow.type = type;
    zelttest::lastThrow.count = backtrace(zelttest::lastThrow.frames, 64);
    runtime(object, type, destroy);
    __builtin_unreachable();
}
} // namespace __cxxabiv1

namespace zelttest {

void installTerminateHandler()
{
#ifdef ZELT_HAVE_LIBBACKTRACE
    if (!state)
        state = backtrace_create_state(nullptr, 1, printError, nullptr);
#endif
    // backtrace() loads libgcc at its first call: done here, not at a throw or while terminating.
    void* warm[1];
    backtrace(warm, 1);
    std::set_terminate(onTerminate);
}

} // namespace zelttest
