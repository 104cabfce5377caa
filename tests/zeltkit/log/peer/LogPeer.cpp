#include "LogPeer.h"

#include <log/Log2>

namespace zelttest {
namespace logpeer {

const void* logger()
{
    return &APPKIT_LOGGER::get();
}

void write(const std::string& text)
{
    APPKIT_LOG(appkit::logger::SeverityLevel::Info) << text;
}

} // namespace logpeer
} // namespace zelttest
