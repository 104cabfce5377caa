#pragma once

#include <boost/log/utility/setup/settings.hpp>

#include <string>

namespace appkit {
namespace logger {
namespace setup {

/// Registers the kit's sink, formatter and filter factories with Boost.Log's settings parser;
/// the "Channel" filter factory only when \a withChannelFilter.
void registerFactories(bool withChannelFilter);

/// Reads the settings file at \a configFilename and applies it to the logging core.
void applySettingsFile(const std::string& configFilename);

/// Applies \a settings to the logging core and lets log statements skip, without opening a
/// record, the levels that its core filter rejects outright.
void applySettings(const boost::log::settings& settings);

/// Offers every record to the core's filters again.
void resetThreshold();

/// Adds the process attributes as global attributes; existing ones are kept.
void setupAttributes();

/// Flushes every sink, so the last records reach their files, then removes them all.
void removeSinks();

} // namespace setup
} // namespace logger
} // namespace appkit
