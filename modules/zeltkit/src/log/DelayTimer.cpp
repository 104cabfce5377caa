#include <log/DelayTimer>

namespace appkit {
namespace logger {

DelayTimer::DelayTimer()
    : DelayTimer(std::chrono::seconds(60))
{ }

DelayTimer::DelayTimer(Duration delay, Clock clock)
    : m_lastTime(0)
    , m_delay(delay)
    , m_clock(clock)
{ }

bool DelayTimer::check()
{
    const Duration::rep now = m_clock().time_since_epoch().count();
    Duration::rep last = m_lastTime.load(std::memory_order_relaxed);
    // Only the caller whose exchange succeeds passes; a losing caller sees the winner's time and
    // so finds the interval not elapsed.
    while (Duration(now - last) >= m_delay) {
        if (m_lastTime.compare_exchange_weak(last, now, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void DelayTimer::reset()
{
    m_lastTime.store(0, std::memory_order_relaxed);
}

} // namespace logger
} // namespace appkit
