#pragma once

namespace zelttest {

/// Makes std::terminate print to stderr the type and the message of the exception that ended the
/// program and the backtrace of the thread that called it, then abort. An exception that leaves
/// a thread's function uncaught ends the program on that very thread, before any frame is
/// unwound, so the backtrace names the function that threw. The runtime's own handler prints the
/// exception's type alone: a test program that aborted in CI said nothing of where. Every test
/// program's main calls this first.
void installTerminateHandler();

} // namespace zelttest
