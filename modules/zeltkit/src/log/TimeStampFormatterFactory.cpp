#include "TimeStampFormatterFactory.h"

#include <boost/date_time/posix_time/posix_time_io.hpp>
#include <boost/log/expressions/attr.hpp>
#include <boost/log/expressions/formatters/date_time.hpp>
#include <boost/log/expressions/formatters/stream.hpp>
#include <boost/log/support/date_time.hpp>

namespace appkit {
namespace logger {

namespace expr = boost::log::expressions;

TimeStampFormatterFactory::~TimeStampFormatterFactory() = default;

TimeStampFormatterFactory::formatter_type
TimeStampFormatterFactory::create_formatter(const boost::log::attribute_name& name, const args_map& args)
{
    const auto format = args.find("format");
    if (format != args.end())
        return formatter_type(expr::stream << expr::format_date_time<boost::posix_time::ptime>(name, format->second));
    return formatter_type(expr::stream << expr::attr<boost::posix_time::ptime>(name));
}

} // namespace logger
} // namespace appkit
