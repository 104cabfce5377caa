#include "LogCapture.h"
#include "TestSupport.h"

#include <log/Log2>
#include <log/Log>
#include <log/LogParams>

#include <boost/log/attributes/constant.hpp>
#include <boost/log/attributes/scoped_attribute.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sources/channel_logger.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/utility/setup/settings.hpp>
#include <boost/log/utility/setup/settings_parser.hpp>

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <sstream>
#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

using appkit::logger::Log2;
using appkit::logger::SeverityLevel;

namespace zelttest {

namespace {

std::string numberedText(int& counter)
{
    return std::to_string(++counter);
}

} // namespace

class LogSetupTest : public ::testing::Test
{
protected:
    void TearDown() override { boost::log::core::get()->reset_filter(); }

    QString logPath() const { return m_dir.filePath(QStringLiteral("out.log")); }

    // A settings file with one text file sink writing to logPath().
    QString writeSettings(const std::string& core, const std::string& format, const std::string& extra = {})
    {
        const QString path = m_dir.filePath(QStringLiteral("log.ini"));
        std::string text = core + "\n[Sinks.File]\nDestination=TextFile\nFileName=\"" + logPath().toStdString()
            + "\"\nFormat=\"" + format + "\"\n" + extra;
        writeFile(path, QByteArray::fromStdString(text));
        return path;
    }

    QStringList logLines() const
    {
        return QString::fromUtf8(readFile(logPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
};

TEST_F(LogSetupTest, FileSinkWithTheKitsFactoriesAndProcessAttributes)
{
    const QString settings
        = writeSettings("[Core]\nFilter=\"%Severity% >= WARNING\"",
                        "%TimeStamp(format=\\\"%H:%M:%S\\\")%|%Severity%|%Channel%|%pid%|%ppid%|%uid%|%euid%|%gid%|"
                        "%AppName%|%Function%|%Message%",
                        "AutoFlush=true\n");
    {
        Log2 log(settings.toStdString());
        APPKIT_LOG(SeverityLevel::Info) << "dropped";
        APPKIT_LOG(SeverityLevel::Warning) << "kept " << 1;
        APPKIT_LOG(SeverityLevel::Fatal) << "kept " << 2;
    }
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    const QStringList fields = lines[0].split('|');
    ASSERT_EQ(fields.size(), 11);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(fields[0]).hasMatch()) << fields[0].toStdString();
    EXPECT_EQ(fields[1], "WARNING");
    EXPECT_EQ(fields[2], "__default");
    EXPECT_EQ(fields[3], QString::number(getpid()));
    EXPECT_EQ(fields[4], QString::number(getppid()));
    EXPECT_EQ(fields[5], QString::number(geteuid()));
    EXPECT_EQ(fields[6], QString::number(geteuid()));
    EXPECT_EQ(fields[7], QString::number(getgid()));
    EXPECT_EQ(fields[8], "test_zeltkit_log");
    EXPECT_EQ(fields[9], "TestBody");
    EXPECT_EQ(fields[10], "kept 1");
    EXPECT_TRUE(lines[1].startsWith(fields[0].left(2)));
    EXPECT_TRUE(lines[1].endsWith("|FATAL|__default|" + fields.mid(3, 7).join('|') + "|kept 2"));
}

TEST_F(LogSetupTest, UserDefaultTimeStampAndParams)
{
    const QString settings = writeSettings("", "%user%|%TimeStamp%|%Params%|%LineID%|%Message%", "AutoFlush=true\n");
    {
        Log2 log(settings.toStdString());
        APPKIT_LOG(SeverityLevel::Debug) << "no params";
        BOOST_LOG_SCOPED_THREAD_ATTR("Params",
                                     boost::log::attributes::make_constant(appkit::logger::LogParams {"a", "b", "c"}));
        APPKIT_LOG(SeverityLevel::Debug) << "params";
    }
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    const passwd* entry = getpwuid(geteuid());
    const QString user = entry ? QString::fromUtf8(entry->pw_name) : QString();
    // Boost's own ptime text: 2026-Dec-16 21:05:03.123456
    const QRegularExpression line(
        "^" + QRegularExpression::escape(user)
        + "\\|\\d{4}-[A-Z][a-z]{2}-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{6}\\|(.*)\\|(\\d+)\\|(.*)$");
    const auto first = line.match(lines[0]);
    const auto second = line.match(lines[1]);
    ASSERT_TRUE(first.hasMatch()) << lines[0].toStdString();
    ASSERT_TRUE(second.hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(first.captured(1), "");
    EXPECT_EQ(first.captured(3), "no params");
    EXPECT_EQ(second.captured(1), "a, b, c");
    EXPECT_EQ(second.captured(2).toInt(), first.captured(2).toInt() + 1);
}

TEST_F(LogSetupTest, DestructionFlushesAsynchronousSinks)
{
    const QString settings = writeSettings("", "%Message%", "Asynchronous=true\n");
    {
        Log2 log(settings.toStdString());
        for (int i = 0; i < 200; ++i)
            APPKIT_LOG(SeverityLevel::Info) << "line " << i;
    }
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 200);
    EXPECT_EQ(lines.last(), "line 199");

    // After destruction no sink of the settings is left.
    APPKIT_LOG(SeverityLevel::Error) << "after";
    EXPECT_EQ(logLines().size(), 200);
}

TEST_F(LogSetupTest, SettingsInMemoryAndChannelDelay)
{
    LogCapture capture;
    std::istringstream text("[Core]\nFilter=\"%Channel% delay_s 60\"\n");
    const boost::log::settings settings = boost::log::parse_settings(text);
    Log2 log(settings);
    boost::log::sources::channel_logger_mt<std::string> video(boost::log::keywords::channel = "video");
    BOOST_LOG(video) << "first";
    BOOST_LOG(video) << "second";
    APPKIT_LOG(SeverityLevel::Info) << "default 1";
    APPKIT_LOG(SeverityLevel::Info) << "default 2";
    EXPECT_EQ(capture.messages(), (std::vector<std::string> {"first", "default 1", "default 2"}));
}

TEST_F(LogSetupTest, EmptyFileConfiguresNothingButAddsAttributes)
{
    const QString path = m_dir.filePath(QStringLiteral("empty.ini"));
    writeFile(path, QByteArray());
    Log2 log(path.toStdString());
    const auto attributes = boost::log::core::get()->get_global_attributes();
    for (const char* name :
         {"LineID", "TimeStamp", "ProcessID", "ThreadID", "pid", "ppid", "uid", "gid", "euid", "AppName"})
        EXPECT_NE(attributes.find(name), attributes.end()) << name;
}

TEST_F(LogSetupTest, FailuresPropagateFromTheConstructor)
{
    EXPECT_ANY_THROW(Log2(m_dir.filePath(QStringLiteral("missing.ini")).toStdString()));

    struct Case
    {
        const char* settings;
        const char* what;
    };
    const Case cases[] = {
        {"[Core]\nFilter=\"%Severity% >= warning\"\n", "No conversion to SeverityLevel"},
        {"[Core]\nFilter=\"%Channel% begins_with vid\"\n", "Unsupported filter relation: begins_with"},
        {"[Core]\nFilter=\"%Channel% delay_s abc\"\n", "stol"},
    };
    for (const auto& c : cases) {
        const QString path = m_dir.filePath(QStringLiteral("bad.ini"));
        writeFile(path, c.settings);
        try {
            Log2 log(path.toStdString());
            ADD_FAILURE() << "no exception for " << c.settings;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.what);
        }
    }
    writeFile(m_dir.filePath(QStringLiteral("bad.ini")), "[Sinks.X]\nDestination=Nowhere\n");
    EXPECT_ANY_THROW(Log2(m_dir.filePath(QStringLiteral("bad.ini")).toStdString()));
}

TEST_F(LogSetupTest, StatementsBelowAPlainSeverityThresholdBuildNothing)
{
    struct Case
    {
        const char* core;
        QStringList written;
        int evaluated; ///< messages built, of the three statements
    };
    const Case cases[] = {
        {"[Core]\nFilter=\"%Severity% >= INFO\"", {"INFO 1", "ERROR 2"}, 2},
        {"[Core]\nFilter=\"%Severity% > INFO\"", {"ERROR 1"}, 1},
        // Not a plain threshold: every record goes to the filter, which lets Debug pass here.
        {"[Core]\nFilter=\"%Severity% >= ERROR or %Channel% = __default\"", {"DEBUG 1", "INFO 2", "ERROR 3"}, 3},
        {"", {"DEBUG 1", "INFO 2", "ERROR 3"}, 3},
    };
    for (const Case& c : cases) {
        QFile::remove(logPath());
        const QString settings = writeSettings(c.core, "%Severity% %Message%", "AutoFlush=true\n");
        int counter = 0;
        {
            Log2 log(settings.toStdString());
            APPKIT_LOG(SeverityLevel::Debug) << numberedText(counter);
            APPKIT_LOG(SeverityLevel::Info) << numberedText(counter);
            APPKIT_LOG(SeverityLevel::Error) << numberedText(counter);
        }
        EXPECT_EQ(logLines(), c.written) << c.core;
        EXPECT_EQ(counter, c.evaluated) << c.core;
        boost::log::core::get()->reset_filter();
    }

    // Once the set-up is gone, a filter set on the core alone decides again.
    LogCapture capture;
    APPKIT_LOG(SeverityLevel::Debug) << "after";
    EXPECT_EQ(capture.messages(), std::vector<std::string> {"after"});
}

TEST_F(LogSetupTest, OlderFormLogsThroughItsOwnLogger)
{
    const QString settings
        = writeSettings("[Core]\nFilter=\"%Severity% >= INFO\"", "%Severity% %Message%", "AutoFlush=true\n");
    {
        appkit::logger::Log log(settings.toStdString());
        BOOST_LOG_SEV(LOG::get(), SeverityLevel::Debug) << "dropped";
        BOOST_LOG_SEV(LOG::get(), SeverityLevel::Error) << "old form";
    }
    EXPECT_EQ(logLines(), QStringList {"ERROR old form"});
}

} // namespace zelttest
