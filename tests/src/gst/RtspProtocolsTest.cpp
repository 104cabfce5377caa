#include <zeltgst/RtspProtocols>

#include <gtest/gtest.h>

using zelt::gst::RtspProtocols;

struct ParseCase
{
    const char* text;
    RtspProtocols::Protocols expected;
};

void PrintTo(const ParseCase& parseCase, std::ostream* stream)
{
    *stream << '"' << parseCase.text << '"';
}

class RtspProtocolsParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(RtspProtocolsParse, NamesExactlyAndInAnyOrder)
{
    EXPECT_EQ(RtspProtocols::parseToProtocols(QString::fromUtf8(GetParam().text)), GetParam().expected)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts,
    RtspProtocolsParse,
    ::testing::Values(ParseCase{"udp", RtspProtocols::UDP},
                      ParseCase{"tcp+udp", RtspProtocols::UDP | RtspProtocols::TCP},
                      ParseCase{"udp+tcp", RtspProtocols::UDP | RtspProtocols::TCP},
                      ParseCase{"udp+udp", RtspProtocols::UDP},
                      ParseCase{"udp-mcast", RtspProtocols::MULTICAST},
                      ParseCase{"TCP", {}},
                      ParseCase{" tcp", {}},
                      ParseCase{"tcp ", {}},
                      ParseCase{"tcp,udp", {}},
                      ParseCase{"tcp++udp", RtspProtocols::TCP | RtspProtocols::UDP},
                      ParseCase{"+", {}},
                      ParseCase{"", {}},
                      ParseCase{"udp-mcast+tcp+udp", RtspProtocols::TCP | RtspProtocols::UDP | RtspProtocols::MULTICAST}));

TEST(RtspProtocols, TextListsTcpThenUdpThenMulticast)
{
    const RtspProtocols::Protocols all = RtspProtocols::MULTICAST | RtspProtocols::UDP | RtspProtocols::TCP;
    EXPECT_EQ(RtspProtocols::protocolsToString(all), QStringLiteral("tcp+udp+udp-mcast"));
    EXPECT_EQ(RtspProtocols::parseToProtocols(RtspProtocols::protocolsToString(all)), all);
    EXPECT_EQ(RtspProtocols::protocolsToString(RtspProtocols::UDP | RtspProtocols::TCP), QStringLiteral("tcp+udp"));
    EXPECT_EQ(RtspProtocols::protocolsToString(RtspProtocols::TCP | RtspProtocols::MULTICAST), QStringLiteral("tcp+udp-mcast"));
    EXPECT_EQ(RtspProtocols::protocolsToString({}), QString());
    // Bits other than the three are not names.
    EXPECT_EQ(RtspProtocols::protocolsToString(RtspProtocols::Protocols(8 | RtspProtocols::UDP)), QStringLiteral("udp"));
}

TEST(RtspProtocols, GstValueKeepsOnlyTheTransportBits)
{
    EXPECT_EQ(RtspProtocols::protocolsToGst(RtspProtocols::Protocols(8 | RtspProtocols::TCP | RtspProtocols::UDP)), 5);
    EXPECT_EQ(RtspProtocols::protocolsToGst(RtspProtocols::MULTICAST), 2);
    EXPECT_EQ(RtspProtocols::protocolsToGst({}), 0);
}

TEST(RtspProtocols, GstInitRemovesItsOwnOptions)
{
    char program[] = "program";
    char gstOption[] = "--gst-disable-registry-update";
    char other[] = "--other";
    char* argv[] = {program, gstOption, other, nullptr};
    int argc = 3;
    zelt::gst::gstInit(argc, argv);
    ASSERT_EQ(argc, 2);
    EXPECT_STREQ(argv[0], "program");
    EXPECT_STREQ(argv[1], "--other");
}
