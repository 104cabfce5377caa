#include "LogSetup.h"

#include <log/Log2>

#include <boost/log/utility/setup/from_settings.hpp>
#include <boost/log/utility/setup/settings.hpp>

namespace appkit {
namespace logger {

Log2::Log2(const std::string& configFilename)
{
    setup::registerFactories(true);
    setup::applySettingsFile(configFilename);
    setup::setupAttributes();
}

Log2::Log2(const boost::log::settings& settings)
{
    setup::registerFactories(true);
    setup::applySettings(settings);
    setup::setupAttributes();
}

Log2::~Log2()
{
    setup::removeSinks();
}

} // namespace logger
} // namespace appkit
