#include <log/BurstControl>
#include <log/ChannelFilterFactory>

#include <boost/log/attributes/value_extraction.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>

namespace appkit {
namespace logger {

namespace logging = boost::log;

namespace {

// Each delay relation of the settings gets its own burst state; the filter's copies (the core
// and the sink front-ends copy filters freely) share it through the pointer.
class ChannelDelayFilter
{
public:
    ChannelDelayFilter(logging::attribute_name name, std::string defaultChannel, std::chrono::nanoseconds delay,
                       BurstControl::Clock clock)
        : m_name(std::move(name))
        , m_defaultChannel(std::move(defaultChannel))
        , m_burstControl(std::make_shared<BurstControl>(delay, clock))
    { }

    bool operator()(const logging::attribute_value_set& values) const
    {
        const auto channel = logging::extract<std::string>(m_name, values);
        if (!channel || *channel == m_defaultChannel)
            return true;
        return m_burstControl->verify(*channel);
    }

private:
    logging::attribute_name m_name;
    std::string m_defaultChannel;
    std::shared_ptr<BurstControl> m_burstControl;
};

std::chrono::nanoseconds delayFromText(const std::string& arg, std::int64_t nanosecondsPerUnit)
{
    const long count = std::stol(arg);
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // Reject rather than wrap: a wrapped product could turn a long delay into a negative one.
    if (count > max / nanosecondsPerUnit || count < min / nanosecondsPerUnit)
        throw std::out_of_range("Channel delay out of range: " + arg);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(count) * nanosecondsPerUnit);
}

} // namespace

ChannelFilterFactory::ChannelFilterFactory(std::string defaultChannel, BurstControl::Clock clock)
    : m_defaultChannel(std::move(defaultChannel))
    , m_clock(clock)
{ }

ChannelFilterFactory::~ChannelFilterFactory() = default;

logging::filter ChannelFilterFactory::on_exists_test(const logging::attribute_name& name)
{
    return [name](const logging::attribute_value_set& values) { return !!logging::extract<std::string>(name, values); };
}

logging::filter ChannelFilterFactory::on_equality_relation(const logging::attribute_name& name, const std::string& arg)
{
    return [name, arg](const logging::attribute_value_set& values) {
        const auto channel = logging::extract<std::string>(name, values);
        return !channel || *channel == arg;
    };
}

logging::filter ChannelFilterFactory::on_inequality_relation(const logging::attribute_name& name,
                                                             const std::string& arg)
{
    return [name, arg](const logging::attribute_value_set& values) {
        const auto channel = logging::extract<std::string>(name, values);
        return !channel || *channel != arg;
    };
}

logging::filter ChannelFilterFactory::on_custom_relation(const logging::attribute_name& name, const std::string& rel,
                                                         const std::string& arg)
{
    auto createFilter = [&name, this](std::chrono::nanoseconds delay) {
        return logging::filter(ChannelDelayFilter(name, m_defaultChannel, delay, m_clock));
    };
    if (rel == "delay_s")
        return createFilter(delayFromText(arg, 1000000000));
    if (rel == "delay_ms")
        return createFilter(delayFromText(arg, 1000000));
    throw std::runtime_error("Unsupported filter relation: " + rel);
}

} // namespace logger
} // namespace appkit
