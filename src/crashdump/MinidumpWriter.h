#pragma once

#include <sys/types.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>

namespace crashdump::detail {

/// What a dump records of the moment it was taken.
struct CrashInfo
{
    bool crashed = false;        // an exception stream is written only for a crash
    int signal = 0;              // the crash signal
    int code = 0;                // si_code of the signal
    std::uint64_t address = 0;   // si_addr of the signal
    pid_t threadId = 0;          // the thread whose context and stack are recorded
    const ucontext_t* context = nullptr;
};

/// Takes the memory and system facts that a dump needs but that cannot be had safely inside a
/// signal handler (working buffer, processor count). Call once, outside any signal handler.
bool prepareMinidumpWriter();

/// Writes a minidump of this process into the new file \a path: header, stream directory, system
/// information, exception (for a crash), the thread list with every thread's registers and stack
/// memory (the given thread's from \a info, the others' read while a cloned helper holds them
/// stopped with ptrace), the memory list, the module list with each module's ELF build-id, the
/// process id and the process's status, maps, command line and auxiliary vector. Uses only
/// async-signal-safe calls and no heap. Without a helper (clone or ptrace refused) the given
/// thread alone is recorded. False when the file could not be created or written completely; an
/// incomplete file is removed.
bool writeMinidumpFile(const char* path, const CrashInfo& info);

/// Copies \a text to \a to from position \a used on, as far as \a capacity bytes allow with the
/// terminating zero, and returns the new length. Async-signal-safe.
std::size_t appendText(char* to, std::size_t used, std::size_t capacity, const char* text);

/// Fills \a name (at least 37 bytes) with a new random identifier "xxxxxxxx-xxxx-xxxx-xxxx-
/// xxxxxxxxxxxx" and a terminating zero. Async-signal-safe.
void makeDumpId(char* name);

} // namespace crashdump::detail
