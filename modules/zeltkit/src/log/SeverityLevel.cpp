#include <log/SeverityLevel>

#include <boost/algorithm/string/trim.hpp>

#include <istream>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace appkit {
namespace logger {

namespace {

using LevelTable = std::vector<std::pair<SeverityLevel, std::string>>;

const LevelTable& levels()
{
    static const LevelTable table {
        {SeverityLevel::Debug, "DEBUG"}, {SeverityLevel::Info, "INFO"},   {SeverityLevel::Warning, "WARNING"},
        {SeverityLevel::Error, "ERROR"}, {SeverityLevel::Fatal, "FATAL"}, {SeverityLevel::Trace, "TRACE"},
    };
    return table;
}

} // namespace

std::string toString(SeverityLevel level)
{
    for (const auto& entry : levels()) {
        if (entry.first == level)
            return entry.second;
    }
    throw std::runtime_error("No conversion from SeverityLevel");
}

SeverityLevel toLevel(std::string text)
{
    boost::algorithm::trim(text);
    for (const auto& entry : levels()) {
        if (entry.second == text)
            return entry.first;
    }
    throw std::runtime_error("No conversion to SeverityLevel");
}

std::ostream& operator<<(std::ostream& stream, SeverityLevel level)
{
    return stream << toString(level);
}

std::istream& operator>>(std::istream& stream, SeverityLevel& level)
{
    std::string word;
    stream >> word;
    level = toLevel(std::move(word));
    return stream;
}

} // namespace logger
} // namespace appkit
