#include <log/Log2>

#include <boost/log/attributes/constant.hpp>
#include <boost/log/keywords/channel.hpp>
#include <boost/log/keywords/severity.hpp>

namespace appkit {
namespace logger {

const char* const defaultChannel = "__default";

namespace detail {

std::atomic<int> lowestAcceptedSeverity {static_cast<int>(SeverityLevel::Trace)};

namespace {

// Attaches a value unless the record already holds one of that name.
template<typename T>
void attach(boost::log::record& record, const char* name, T value)
{
    record.attribute_values().insert(name, boost::log::attributes::make_attribute_value(std::move(value)));
}

} // namespace

boost::log::record openRecord(LoggerType& logger, SeverityLevel level, int line, const char* file, const char* function)
{
    static const std::string channel(defaultChannel);
    boost::log::record record
        = logger.open_record((boost::log::keywords::severity = level, boost::log::keywords::channel = channel));
    if (record) {
        attach(record, "Line", line);
        attach(record, "File", std::string(file));
        attach(record, "Function", std::string(function));
    }
    return record;
}

} // namespace detail
} // namespace logger
} // namespace appkit

BOOST_LOG_GLOBAL_LOGGER_DEFAULT(APPKIT_LOGGER, ::appkit::logger::LoggerType)
