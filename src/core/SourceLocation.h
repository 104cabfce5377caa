#pragma once

#include <cstdint>

namespace orvexcore {

/// A call site, kept for log texts. The texts are not copied: they must outlive every copy of the
/// record, as the string literals of __FILE__ and __func__ do.
struct SourceLocation
{
public:
    static constexpr SourceLocation current(const char* fileName, const char* functionName, int line,
                                            int column = 0) noexcept
    {
        SourceLocation location;
        location.m_fileName = fileName;
        location.m_functionName = functionName;
        location.m_line = static_cast<std::uint_least32_t>(line);
        location.m_column = static_cast<std::uint_least32_t>(column);
        return location;
    }

    constexpr const char* fileName() const noexcept { return m_fileName; }
    constexpr const char* functionName() const noexcept { return m_functionName; }
    constexpr std::uint_least32_t line() const noexcept { return m_line; }
    constexpr std::uint_least32_t column() const noexcept { return m_column; }

private:
    const char* m_fileName = "";
    const char* m_functionName = "";
    std::uint_least32_t m_line = 0;
    std::uint_least32_t m_column = 0;
};

} // namespace orvexcore

/// The call site of the statement that names it.
#define ORVEX_SOURCE_LOCATION() ::orvexcore::SourceLocation::current(__FILE__, __func__, __LINE__)
