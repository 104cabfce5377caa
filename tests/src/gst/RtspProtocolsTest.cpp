#include <zeltgst/RtspProtocols>

#include <QCoreApplication>
#include <QProcess>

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

// Run by GstInitRemovesItsOwnOptions in a child of its own.
TEST(RtspProtocols, ChildGstInitRemovesItsOwnOptions)
{
    if (qEnvironmentVariableIsEmpty("ZELT_GST_INIT_CHILD"))
        GTEST_SKIP() << "runs only as the child of GstInitRemovesItsOwnOptions";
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

// GStreamer reads its options only in the first initialisation of a process, so an earlier test in
// the same process (a shuffled or repeated run) would leave them in place: the initialisation runs
// in a process that has made none before.
TEST(RtspProtocols, GstInitRemovesItsOwnOptions)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELT_GST_INIT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RtspProtocols.ChildGstInitRemovesItsOwnOptions")});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the child did not end in time";
    }
    const std::string output = QString::fromUtf8(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
