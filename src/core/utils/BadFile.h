#pragma once

#include <QString>

namespace orvex {
namespace utils {

/// Moves a file that exists but failed to load aside to "<file>.bad" (replacing an older one), so
/// that the defaults written at exit never destroy what the operator had. \a what names the file's
/// kind in the log line ("Preference file", "Zone file"). Returns false, after logging, when the
/// file exists and could not be moved; the caller then must not write over it.
bool keepBadFile(const QString& filename, const char* what);

} // namespace utils
} // namespace orvex
