#include <log/Log2>

#include "LogCapture.h"
#include "LogPeer.h"

#include <qt/Strings>

#include <boost/log/core/core.hpp>
#include <boost/log/expressions/predicates/has_attr.hpp>

#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>

using appkit::logger::SeverityLevel;

namespace zelttest {

namespace {

int countedText(int& counter)
{
    ++counter;
    return counter;
}

} // namespace

class LogStatementTest : public ::testing::Test
{
protected:
    void TearDown() override { boost::log::core::get()->reset_filter(); }

    // A method, so the recorded function name can be checked to carry no class name.
    int logFromMethod(LogCapture& capture)
    {
        const int line = __LINE__ + 1;
        APPKIT_LOG(SeverityLevel::Error) << "from method";
        EXPECT_EQ(capture.records().size(), 1u);
        return line;
    }
};

TEST_F(LogStatementTest, RejectedRecordEvaluatesNothingOfItsMessage)
{
    LogCapture capture(SeverityLevel::Warning);
    int counter = 0;
    APPKIT_LOG(SeverityLevel::Info) << "info " << countedText(counter);
    APPKIT_LOG(SeverityLevel::Debug) << "debug " << countedText(counter);
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(capture.records().empty());

    APPKIT_LOG(SeverityLevel::Warning) << "warning " << countedText(counter);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(capture.messages(), std::vector<std::string> {"warning 1"});
}

TEST_F(LogStatementTest, AcceptedRecordCarriesSeverityChannelAndSource)
{
    LogCapture capture;
    const int line = logFromMethod(capture);
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, SeverityLevel::Error);
    EXPECT_EQ(records[0].channel, "__default");
    EXPECT_EQ(records[0].message, "from method");
    EXPECT_EQ(records[0].line, line);
    EXPECT_EQ(records[0].file, __FILE__);
    EXPECT_EQ(records[0].function, "logFromMethod");
}

TEST_F(LogStatementTest, SourceAttributesAreInvisibleToFilters)
{
    LogCapture capture;
    boost::log::core::get()->set_filter(boost::log::expressions::has_attr("Function"));
    APPKIT_LOG(SeverityLevel::Fatal) << "never";
    EXPECT_TRUE(capture.records().empty());

    boost::log::core::get()->set_filter(boost::log::expressions::has_attr("Channel"));
    APPKIT_LOG(SeverityLevel::Fatal) << "passes";
    EXPECT_EQ(capture.messages(), std::vector<std::string> {"passes"});
}

TEST_F(LogStatementTest, MessageJoinsTextNumbersLevelsAndQStrings)
{
    LogCapture capture;
    APPKIT_LOG(SeverityLevel::Info) << "camera " << QStringLiteral("Pförtner") << " #" << 7 << ' '
                                    << SeverityLevel::Warning;
    EXPECT_EQ(capture.messages(), std::vector<std::string> {"camera Pförtner #7 WARNING"});
}

TEST_F(LogStatementTest, ExceptionInsideTheMessageDiscardsTheRecord)
{
    LogCapture capture;
    auto fail = []() -> int { throw std::logic_error("boom"); };
    EXPECT_THROW(APPKIT_LOG(SeverityLevel::Error) << "partial " << fail(), std::logic_error);
    APPKIT_LOG(SeverityLevel::Error) << "after";
    EXPECT_EQ(capture.messages(), std::vector<std::string> {"after"});
}

TEST_F(LogStatementTest, SharedLibrariesShareOneLoggerAndCore)
{
    LogCapture capture(SeverityLevel::Info);
    EXPECT_EQ(logpeer::logger(), static_cast<const void*>(&APPKIT_LOGGER::get()));
    logpeer::write("from the peer library");
    APPKIT_LOG(SeverityLevel::Info) << "from the test";
    EXPECT_EQ(capture.messages(), (std::vector<std::string> {"from the peer library", "from the test"}));
    EXPECT_NE(capture.records()[0].file, capture.records()[1].file);
}

TEST_F(LogStatementTest, CaptureStopsRecordingOnceDestroyed)
{
    auto outer = std::make_unique<LogCapture>();
    {
        LogCapture inner(SeverityLevel::Error);
        APPKIT_LOG(SeverityLevel::Warning) << "w";
        APPKIT_LOG(SeverityLevel::Error) << "e";
        EXPECT_EQ(inner.messages(), std::vector<std::string> {"e"});
    }
    APPKIT_LOG(SeverityLevel::Error) << "later";
    EXPECT_EQ(outer->messages(SeverityLevel::Error), (std::vector<std::string> {"e", "later"}));
    EXPECT_TRUE(outer->contains("later"));
    outer->clear();
    EXPECT_TRUE(outer->records().empty());
}

} // namespace zelttest
