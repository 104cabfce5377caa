#pragma once

#include <string>

namespace appkit {
namespace logger {
namespace setup {

/// Registers the kit's sink, formatter and filter factories with Boost.Log's settings parser;
/// the "Channel" filter factory only when \a withChannelFilter.
void registerFactories(bool withChannelFilter);

/// Reads the settings file at \a configFilename and applies it to the logging core.
void applySettingsFile(const std::string& configFilename);

/// Adds the process attributes as global attributes; existing ones are kept.
void setupAttributes();

/// Flushes every sink, so the last records reach their files, then removes them all.
void removeSinks();

} // namespace setup
} // namespace logger
} // namespace appkit
