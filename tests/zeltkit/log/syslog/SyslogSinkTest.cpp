#include <log/Log2>

#include <boost/log/core/core.hpp>
#include <boost/log/sources/channel_logger.hpp>
#include <boost/log/sources/logger.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/utility/setup/settings.hpp>
#include <boost/log/utility/setup/settings_parser.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using appkit::logger::Log2;
using appkit::logger::SeverityLevel;

namespace zelttest {

/// Receives the datagrams the syslog sink sends to 127.0.0.1:514.
class SyslogSinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(m_socket, 0) << std::strerror(errno);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(514);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            const int error = errno;
            close(m_socket);
            m_socket = -1;
            GTEST_SKIP() << "cannot listen on 127.0.0.1:514 (" << std::strerror(error)
                         << "); the syslog port needs root or CAP_NET_BIND_SERVICE";
        }
    }

    void TearDown() override
    {
        boost::log::core::get()->reset_filter();
        if (m_socket >= 0)
            close(m_socket);
    }

    static boost::log::settings settings(const std::string& text)
    {
        std::istringstream stream(text);
        return boost::log::parse_settings(stream);
    }

    /// The next datagram, or nothing within \a timeoutMs.
    std::optional<std::string> receive(int timeoutMs = 2000)
    {
        timeval timeout {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        char buffer[2048];
        const ssize_t size = recv(m_socket, buffer, sizeof(buffer), 0);
        if (size < 0)
            return std::nullopt;
        return std::string(buffer, static_cast<std::size_t>(size));
    }

    /// The priority value between the leading angle brackets, -1 when there is none.
    static int priority(const std::string& datagram)
    {
        if (datagram.empty() || datagram[0] != '<')
            return -1;
        const auto end = datagram.find('>');
        return end == std::string::npos ? -1 : std::stoi(datagram.substr(1, end - 1));
    }

    /// Receives one datagram and checks its priority and the end of its text.
    void expectDatagram(int expectedPriority, const std::string& text)
    {
        const auto datagram = receive();
        ASSERT_TRUE(datagram) << "nothing received for " << text;
        EXPECT_EQ(priority(*datagram), expectedPriority) << *datagram;
        EXPECT_GE(datagram->size(), text.size());
        EXPECT_EQ(datagram->substr(datagram->size() - std::min(datagram->size(), text.size())), text) << *datagram;
    }

    int m_socket = -1;
};

TEST_F(SyslogSinkTest, LevelsAreMappedOntoFacilityUser)
{
    Log2 log(settings("[Sinks.Syslog]\nDestination=CustomSyslog\nTargetAddress=127.0.0.1\n"
                      "Format=\"%Severity% %Message%\"\n"));
    const std::pair<SeverityLevel, int> cases[] = {
        {SeverityLevel::Trace, 14},   {SeverityLevel::Debug, 15}, {SeverityLevel::Info, 14},
        {SeverityLevel::Warning, 12}, {SeverityLevel::Error, 11}, {SeverityLevel::Fatal, 10},
    };
    for (const auto& [level, expected] : cases) {
        APPKIT_LOG(level) << "record " << static_cast<int>(level);
        expectDatagram(expected,
                       appkit::logger::toString(level) + " record " + std::to_string(static_cast<int>(level)));
    }
    boost::log::sources::logger plain;
    BOOST_LOG(plain) << "no severity";
    expectDatagram(14, " no severity");
}

TEST_F(SyslogSinkTest, DefaultTargetAndChannelFilter)
{
    Log2 log(settings("[Sinks.Syslog]\nDestination=CustomSyslog\nFilter=\"%Channel% delay_s 60\"\n"
                      "Format=\"%Message%\"\n"));
    boost::log::sources::channel_logger_mt<std::string> video(boost::log::keywords::channel = "video");
    BOOST_LOG(video) << "video first";
    BOOST_LOG(video) << "video second";
    APPKIT_LOG(SeverityLevel::Warning) << "default channel";
    expectDatagram(14, "video first");
    expectDatagram(12, "default channel");
}

TEST_F(SyslogSinkTest, UnresolvableTargetAddsNoSink)
{
    EXPECT_ANY_THROW(Log2(settings("[Sinks.Syslog]\nDestination=CustomSyslog\n"
                                   "TargetAddress=no-such-host.invalid\n")));
    APPKIT_LOG(SeverityLevel::Fatal) << "nowhere";
    EXPECT_FALSE(receive(300));
}

} // namespace zelttest
