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

/// Where an exception was thrown: the object thrown, the thread and the return addresses of the
/// throwing thread's frames. A thread of Qt's (the scene graph's render thread among them) catches
/// what leaves its run() and calls std::terminate from its start function, its frames gone: only
/// this record still says where. An exception reaches a thread without a
/// throw there too (std::future::get, std::rethrow_exception): the record of that very object
/// says where it was thrown, never a throw of another exception of the same type. A record lives
/// as long as its exception: the runtime's call to destroy the object ends it, so an address that
/// a later exception takes again is never taken for the earlier one's.
struct ThrowSite
{
    enum State { Free, Writing, Live };
    std::atomic<int> state {Free};
    // Read by any thread that looks for a record while this one may be taken anew.
    std::atomic<const void*> object {nullptr};
    void (*destroy)(void*) = nullptr;
    long thread = 0;
    int count = 0;
    void* frames[64];
};

// As many exceptions as a program keeps alive at once (caught and kept, in futures); one thrown
// while all are taken is not recorded. Free-standing and lock-free, so that a throw allocates
// nothing (a std::bad_alloc's among them) and waits for no other thread.
constexpr int siteCount = 256;
ThrowSite sites[siteCount];

long threadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

/// The live record of \a object, or null.
ThrowSite* siteOf(const void* object)
{
    for (ThrowSite& site : sites) {
        if (site.state.load(std::memory_order_acquire) == ThrowSite::Live
            && site.object.load(std::memory_order_relaxed) == object)
            return &site;
    }
    return nullptr;
}

/// What the runtime calls to destroy a recorded exception: ends its record, then destroys it as
/// the throw asked.
void destroyRecorded(void* object)
{
    void (*destroy)(void*) = nullptr;
    if (ThrowSite* site = siteOf(object)) {
        destroy = site->destroy;
        site->state.store(ThrowSite::Free, std::memory_order_release);
    }
    if (destroy)
        destroy(object);
}

/// The thrown object of the exception being handled: what the runtime's exception_ptr holds.
const void* currentObject()
{
    static_assert(sizeof(std::exception_ptr) == sizeof(void*), "an exception_ptr is the thrown object's address");
    const std::exception_ptr current = std::current_exception();
    const void* object = nullptr;
    std::memcpy(&object, &current, sizeof object);
    return object;
}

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
    std::fprintf(stderr, "terminate called on thread %ld", threadId());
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
    // The record of this very exception's throw (the frames above the throw, the record's own
    // frame left out), wherever it was thrown; the exception is alive while it is handled, and
    // its record with it.
    if (type) {
        const ThrowSite* site = siteOf(currentObject());
        if (!site || site->count <= 1) {
            std::fprintf(stderr,
                         "where it was thrown is not known: no throw of this very exception is on record "
                         "(made by std::make_exception_ptr, or thrown while %d others were kept)\n",
                         siteCount);
        } else {
            if (site->thread == threadId())
                std::fprintf(stderr, "where it was thrown, on this thread:\n");
            else
                std::fprintf(stderr,
                             "not thrown on this thread: it came here as a std::exception_ptr (std::future::get, "
                             "std::rethrow_exception); where it was thrown, on thread %ld:\n",
                             site->thread);
            printFrames(site->frames + 1, site->count - 1);
        }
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
    for (zelttest::ThrowSite& site : zelttest::sites) {
        int expected = zelttest::ThrowSite::Free;
        if (!site.state.compare_exchange_strong(expected, zelttest::ThrowSite::Writing, std::memory_order_acq_rel))
            continue;
        site.object.store(object, std::memory_order_relaxed);
        site.destroy = destroy;
        site.thread = zelttest::threadId();
        site.count = backtrace(site.frames, 64);
        site.state.store(zelttest::ThrowSite::Live, std::memory_order_release);
        runtime(object, type, zelttest::destroyRecorded);
        __builtin_unreachable();
    }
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
