#pragma once

// The processor time of the calling thread, for cost bounds that must hold on a busy machine:
// the other programs of a loaded machine lengthen the time a piece of work takes, not the
// processor time it takes.

#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <limits>

namespace zelttest {

/// The processor time this thread has taken, in microseconds.
inline qint64 threadMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

/// The shortest of \a runs times of \a action, in microseconds of this thread's processor time.
template<typename Action>
qint64 shortestThreadRun(int runs, Action&& action)
{
    qint64 shortest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < runs; ++i) {
        const qint64 start = threadMicroseconds();
        action();
        shortest = std::min(shortest, threadMicroseconds() - start);
    }
    return shortest;
}

} // namespace zelttest
