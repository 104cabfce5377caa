#include <log/BurstControl>

namespace appkit {
namespace logger {

BurstControl::BurstControl(Duration delay, Clock clock)
    : m_delay(delay)
    , m_clock(clock)
{ }

bool BurstControl::verify(const std::string& channel)
{
    const TimePoint now = m_clock();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_channels.find(channel);
    if (found == m_channels.end()) {
        m_channels.emplace(channel, now);
        return true;
    }
    if (now - found->second >= m_delay) {
        found->second = now;
        return true;
    }
    return false;
}

std::size_t BurstControl::channelCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channels.size();
}

} // namespace logger
} // namespace appkit
