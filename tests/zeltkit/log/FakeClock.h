#pragma once

#include <chrono>

namespace zelttest {

/// A steady-clock stand-in that tests move by hand, for the time-based gates of the logging
/// library (they take a plain function pointer as their clock).
struct FakeClock
{
    static std::chrono::steady_clock::time_point now() { return current; }
    static void set(std::chrono::steady_clock::duration sinceZero)
    {
        current = std::chrono::steady_clock::time_point(sinceZero);
    }
    static void advance(std::chrono::steady_clock::duration step) { current += step; }

    static inline std::chrono::steady_clock::time_point current {};
};

} // namespace zelttest
