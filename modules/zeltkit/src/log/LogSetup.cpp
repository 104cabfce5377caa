#include "LogSetup.h"
#include "TimeStampFormatterFactory.h"

#include <log/ChannelFilterFactory>
#include <log/CustomSyslogFactory>
#include <log/Log2>
#include <log/LogParams>
#include <log/SeverityLevel>

#include <boost/log/attributes/constant.hpp>
#include <boost/log/attributes/current_process_name.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/log/utility/setup/filter_parser.hpp>
#include <boost/log/utility/setup/formatter_parser.hpp>
#include <boost/log/utility/setup/from_settings.hpp>
#include <boost/log/utility/setup/settings_parser.hpp>
#include <boost/make_shared.hpp>

#include <fstream>
#include <regex>
#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

namespace appkit {
namespace logger {
namespace setup {

namespace logging = boost::log;
namespace attrs = boost::log::attributes;

void registerFactories(bool withChannelFilter)
{
    logging::register_sink_factory("CustomSyslog", boost::make_shared<CustomSyslogFactory>());
    logging::register_formatter_factory("TimeStamp", boost::make_shared<TimeStampFormatterFactory>());
    logging::register_simple_formatter_factory<LogParams, char>("Params");
    logging::register_simple_filter_factory<SeverityLevel, char>("Severity");
    logging::register_simple_formatter_factory<SeverityLevel, char>("Severity");
    if (withChannelFilter)
        logging::register_filter_factory("Channel", boost::make_shared<ChannelFilterFactory>(defaultChannel));
}

namespace {

/// The lowest level that the core filter \a filter can accept; Trace unless the filter is a
/// plain threshold on the severity, the form of every shipped settings file.
int lowestLevelOf(const std::string& filter)
{
    static const std::regex threshold(R"re(^\s*%Severity%\s*(>=|>)\s*"?([A-Z]+)"?\s*$)re");
    std::smatch match;
    if (!std::regex_match(filter, match, threshold))
        return static_cast<int>(SeverityLevel::Trace);
    try {
        const int level = static_cast<int>(toLevel(match[2].str()));
        return match[1] == ">" ? level + 1 : level;
    } catch (const std::runtime_error&) {
        return static_cast<int>(SeverityLevel::Trace);
    }
}

} // namespace

void applySettingsFile(const std::string& configFilename)
{
    std::ifstream file(configFilename);
    applySettings(logging::parse_settings(file));
}

void applySettings(const logging::settings& settings)
{
    // Offered to every filter while the new ones are installed; narrowed only once they are.
    resetThreshold();
    logging::init_from_settings(settings);
    const boost::optional<std::string> filter = settings["Core"]["Filter"].get<std::string>();
    if (filter)
        detail::lowestAcceptedSeverity = lowestLevelOf(*filter);
}

void resetThreshold()
{
    detail::lowestAcceptedSeverity = static_cast<int>(SeverityLevel::Trace);
}

void setupAttributes()
{
    auto core = logging::core::get();
    logging::add_common_attributes();
    const uid_t euid = geteuid();
    core->add_global_attribute("pid", attrs::make_constant(static_cast<int>(getpid())));
    core->add_global_attribute("ppid", attrs::make_constant(static_cast<int>(getppid())));
    core->add_global_attribute("uid", attrs::make_constant(static_cast<unsigned int>(euid)));
    core->add_global_attribute("gid", attrs::make_constant(static_cast<unsigned int>(getgid())));
    core->add_global_attribute("euid", attrs::make_constant(static_cast<unsigned int>(euid)));
    if (const passwd* entry = getpwuid(euid))
        core->add_global_attribute("user", attrs::make_constant(std::string(entry->pw_name)));
    core->add_global_attribute("AppName", attrs::current_process_name());
}

void removeSinks()
{
    resetThreshold();
    auto core = logging::core::get();
    core->flush();
    core->remove_all_sinks();
}

} // namespace setup
} // namespace logger
} // namespace appkit
