#pragma once

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/log/utility/setup/formatter_parser.hpp>

namespace appkit {
namespace logger {

/// Formats a ptime attribute; %TimeStamp(format="%H:%M:%S")% uses the given date-time format,
/// a bare %TimeStamp% Boost's default ptime text.
class TimeStampFormatterFactory : public boost::log::basic_formatter_factory<char, boost::posix_time::ptime>
{
public:
    ~TimeStampFormatterFactory() override;

    formatter_type create_formatter(const boost::log::attribute_name& name, const args_map& args) override;
};

} // namespace logger
} // namespace appkit
