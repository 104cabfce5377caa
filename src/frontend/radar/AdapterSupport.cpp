#include "frontend/radar/AdapterSupport.h"

#include <log/Log2>

namespace oculon::adapter {

using appkit::logger::SeverityLevel;

const char* const connectFailure = "Failed to connect to deleted radar";

void logFailure(const char* text)
{
    APPKIT_LOG(SeverityLevel::Error) << text;
}

void logException(const char* what, const std::exception& error)
{
    APPKIT_LOG(SeverityLevel::Error) << what << ": " << error.what();
}

} // namespace oculon::adapter
