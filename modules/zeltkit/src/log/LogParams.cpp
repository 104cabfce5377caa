#include <log/LogParams>

#include <ostream>
#include <utility>

namespace appkit {
namespace logger {

LogParams::LogParams(std::initializer_list<std::string> params)
    : m_params(params)
{ }

LogParams::LogParams(std::vector<std::string> params)
    : m_params(std::move(params))
{ }

std::ostream& operator<<(std::ostream& stream, const LogParams& params)
{
    std::string joined;
    for (std::size_t i = 0; i < params.m_params.size(); ++i) {
        if (i > 0)
            joined += ", ";
        joined += params.m_params[i];
    }
    return stream << joined;
}

} // namespace logger
} // namespace appkit
