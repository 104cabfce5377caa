#include <log/LogParams>
#include <log/SeverityLevel>

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <stdexcept>

using appkit::logger::LogParams;
using appkit::logger::SeverityLevel;

namespace zelttest {

TEST(SeverityLevelTest, EveryLevelConvertsBothWays)
{
    const std::pair<SeverityLevel, const char*> cases[] = {
        {SeverityLevel::Trace, "TRACE"},     {SeverityLevel::Debug, "DEBUG"}, {SeverityLevel::Info, "INFO"},
        {SeverityLevel::Warning, "WARNING"}, {SeverityLevel::Error, "ERROR"}, {SeverityLevel::Fatal, "FATAL"},
    };
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(appkit::logger::toString(level), text);
        EXPECT_EQ(appkit::logger::toLevel(text), level);
        std::ostringstream out;
        out << level;
        EXPECT_EQ(out.str(), text);
    }
}

TEST(SeverityLevelTest, ToLevelTrimsBlanksButKeepsCase)
{
    EXPECT_EQ(appkit::logger::toLevel("  WARNING\t"), SeverityLevel::Warning);
    EXPECT_EQ(appkit::logger::toLevel("\tWARNING"), SeverityLevel::Warning);
    for (const char* text : {"warning", "Warning", "Warn", "INFO2", "", "   "}) {
        try {
            appkit::logger::toLevel(text);
            ADD_FAILURE() << "no exception for '" << text << "'";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "No conversion to SeverityLevel") << text;
        }
    }
}

TEST(SeverityLevelTest, ValueOutsideTheScaleHasNoText)
{
    try {
        appkit::logger::toString(static_cast<SeverityLevel>(6));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No conversion from SeverityLevel");
    }
    std::ostringstream out;
    EXPECT_THROW(out << static_cast<SeverityLevel>(-1), std::runtime_error);
    EXPECT_EQ(out.str(), "");
}

TEST(SeverityLevelTest, InputOperatorReadsOneWordAtATime)
{
    std::istringstream in("ERROR FATAL");
    SeverityLevel level = SeverityLevel::Trace;
    in >> level;
    EXPECT_EQ(level, SeverityLevel::Error);
    in >> level;
    EXPECT_EQ(level, SeverityLevel::Fatal);
    try {
        in >> level;
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No conversion to SeverityLevel");
    }
    EXPECT_EQ(level, SeverityLevel::Fatal);
}

TEST(SeverityLevelTest, OutputHonoursFieldWidth)
{
    std::ostringstream out;
    out << std::setw(8) << std::left << SeverityLevel::Info << '|';
    EXPECT_EQ(out.str(), "INFO    |");
}

TEST(LogParamsTest, JoinsParametersWithCommaAndBlank)
{
    const std::pair<LogParams, const char*> cases[] = {
        {LogParams {}, ""},
        {LogParams {"a"}, "a"},
        {LogParams {"a", "b", "c"}, "a, b, c"},
        {LogParams {"", "b"}, ", b"},
    };
    for (const auto& [params, expected] : cases) {
        std::ostringstream out;
        out << params;
        EXPECT_EQ(out.str(), expected);
    }
}

} // namespace zelttest
