#include "LogSetup.h"

#include <log/Log>

#include <boost/log/utility/setup/filter_parser.hpp>
#include <boost/log/utility/setup/from_settings.hpp>
#include <boost/log/utility/setup/settings.hpp>

namespace appkit {
namespace logger {

Log::Log(const std::string& configFilename)
{
    setup::registerFactories(false);
    setup::applySettingsFile(configFilename);
    setup::setupAttributes();
}

Log::Log(const boost::log::settings& settings)
{
    setup::registerFactories(false);
    setup::applySettings(settings);
    setup::setupAttributes();
}

Log::~Log()
{
    setup::removeSinks();
}

} // namespace logger
} // namespace appkit

BOOST_LOG_GLOBAL_LOGGER_INIT(LOG, boost::log::sources::severity_logger_mt<::appkit::logger::SeverityLevel>)
{
    boost::log::register_simple_filter_factory<::appkit::logger::SeverityLevel, char>("Severity");
    return logger_type();
}
