#include "EventLoop.h"
#include "FakeTracker.h"
#include "LogCapture.h"

#include <vizor/NetworkConnection>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using zelttest::FakeTracker;
using zelttest::LogCapture;
using zelttest::spinEventLoop;
using zelttest::spinUntil;

namespace {

long countContaining(const std::vector<std::string>& messages, const std::string& text)
{
    return std::count_if(messages.begin(), messages.end(),
                         [&text](const std::string& message) { return message.find(text) != std::string::npos; });
}

/// A connection to a fake tracker, connected, with the packets it cut.
struct Link
{
    Link()
    {
        EXPECT_TRUE(tracker.listen());
        QObject::connect(&connection, &vizor::NetworkConnection::packetReceived,
                         [this](const QByteArray& packet) { packets.append(packet); });
        connection.setHost("127.0.0.1", tracker.port());
        connection.setReconnectDelay(200ms);
        connection.start();
        EXPECT_TRUE(tracker.waitForClient());
        EXPECT_TRUE(spinUntil([this]() { return connection.isConnected(); }));
    }

    FakeTracker tracker;
    vizor::NetworkConnection connection{nullptr};
    QList<QByteArray> packets;
};


/// Runs this program's test \a test alone in a child process and checks that it passed. The
/// once-a-minute limits of the connections' "disconnected" and error lines hold for the whole
/// process, so a test that counts those lines needs a process whose other tests used none.
void runAlone(const char* test)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELT_LOG_LIMITS_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=NetworkConnection.") + QString::fromLatin1(test)});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << test << " did not end in time";
    }
    const std::string output = QString::fromUtf8(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

bool inChild()
{
    return !qEnvironmentVariableIsEmpty("ZELT_LOG_LIMITS_CHILD");
}

} // namespace

TEST(NetworkConnection, CutsTheStreamAtEachMarker)
{
    struct Case
    {
        const char* name;
        QList<QByteArray> reads;
        int afterFirstRead; // packets complete once the first read is in
        QList<QByteArray> packets;
    };
    const QList<Case> cases{
        {"one packet", {"abcEND"}, 1, {"abc"}},
        {"two packets in one read", {"aENDbcEND"}, 2, {"a", "bc"}},
        {"marker split across reads", {"abcE", "ND"}, 0, {"abc"}},
        {"bytes after the last marker wait", {"AENDBC", "END"}, 1, {"A", "BC"}},
        {"leading marker", {"END"}, 1, {""}},
        {"two markers in a row", {"ENDEND"}, 2, {"", ""}},
        {"E before the marker", {"EEND"}, 1, {"E"}},
        {"EN before the marker", {"ENEND"}, 1, {"EN"}},
        {"one byte at a time", {"x", "y", "E", "N", "D", "z", "E", "N", "D"}, 0, {"xy", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Link link;
        link.tracker.sendRaw(c.reads.first());
        if (c.afterFirstRead > 0)
            EXPECT_TRUE(spinUntil([&]() { return link.packets.size() >= c.afterFirstRead; }));
        else
            spinEventLoop(30);
        EXPECT_EQ(link.packets.size(), c.afterFirstRead);
        for (int i = 1; i < c.reads.size(); ++i) {
            link.tracker.sendRaw(c.reads[i]);
            spinEventLoop(5);
        }
        EXPECT_TRUE(spinUntil([&]() { return link.packets.size() >= c.packets.size(); }));
        spinEventLoop(20);
        EXPECT_EQ(link.packets, c.packets);
    }
}

TEST(NetworkConnection, WritesEachPacketWithItsMarker)
{
    Link link;
    link.connection.sendPacket("abc");
    link.connection.sendPacket("");
    EXPECT_TRUE(spinUntil([&]() { return link.tracker.received().size() >= 9; }));
    EXPECT_EQ(link.tracker.received(), QByteArray("abcENDEND"));
}

TEST(NetworkConnection, DropsPacketsWhileNotConnected)
{
    FakeTracker tracker;
    ASSERT_TRUE(tracker.listen());
    vizor::NetworkConnection connection(nullptr);
    connection.setHost("127.0.0.1", tracker.port());
    LogCapture log;
    connection.sendPacket("lost");
    connection.start();
    if (!connection.isConnected())
        connection.sendPacket("lost"); // connecting: still nothing is written
    ASSERT_TRUE(tracker.waitForClient());
    spinEventLoop(50);
    EXPECT_TRUE(tracker.received().isEmpty());
    EXPECT_EQ(countContaining(log.messages(), "lost"), 0);
}

TEST(NetworkConnection, LogsItsStateLinesWithHostAndPort)
{
    runAlone("AloneLogsItsStateLinesWithHostAndPort");
}

// Run by LogsItsStateLinesWithHostAndPort in a child of its own.
TEST(NetworkConnection, AloneLogsItsStateLinesWithHostAndPort)
{
    if (!inChild())
        GTEST_SKIP() << "runs only as the child of LogsItsStateLinesWithHostAndPort";
    Link link;
    LogCapture log;
    link.connection.setHost("127.0.0.1", 9); // kept until the next attempt
    EXPECT_TRUE(link.connection.isConnected());
    QSignalSpy disconnected(&link.connection, &vizor::NetworkConnection::disconnected);
    link.connection.stop();
    EXPECT_FALSE(link.connection.isActive());
    EXPECT_EQ(disconnected.count(), 1);
    const std::vector<std::string> expected{"Network connection 127.0.0.1:9 init", "Network connection 127.0.0.1:9 stop",
                                            "Network connection 127.0.0.1:9 disconnected"};
    EXPECT_EQ(log.messages(appkit::logger::SeverityLevel::Info), expected);
    spinEventLoop(400); // longer than the reconnect delay: no attempt follows a stop
    EXPECT_EQ(link.tracker.acceptedCount(), 1);
}

TEST(NetworkConnection, TriesAgainAfterTheDelay)
{
    Link link;
    QSignalSpy disconnected(&link.connection, &vizor::NetworkConnection::disconnected);
    QElapsedTimer elapsed;
    elapsed.start();
    link.tracker.dropClient();
    ASSERT_TRUE(link.tracker.waitForClient(2, 5000));
    // A coarse timer may fire a little early; an immediate retry would come in a few ms.
    EXPECT_GE(elapsed.elapsed(), 150);
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_TRUE(spinUntil([&]() { return link.connection.isConnected(); }));
}

TEST(NetworkConnection, StopDuringTheWaitMakesNoAttempt)
{
    Link link;
    link.tracker.dropClient();
    ASSERT_TRUE(spinUntil([&]() { return !link.connection.isConnected(); }));
    link.connection.stop();
    spinEventLoop(500);
    EXPECT_EQ(link.tracker.acceptedCount(), 1);
    EXPECT_FALSE(link.connection.isConnected());
}

TEST(NetworkConnection, ReconnectClosesAndTriesAgainOnlyWhileStarted)
{
    Link link;
    QSignalSpy disconnected(&link.connection, &vizor::NetworkConnection::disconnected);
    link.connection.reconnect();
    EXPECT_EQ(disconnected.count(), 1);
    ASSERT_TRUE(link.tracker.waitForClient(2));

    ASSERT_TRUE(spinUntil([&]() { return link.connection.isConnected(); }));
    link.connection.stop();
    link.connection.reconnect(); // already unconnected: nothing more happens
    spinEventLoop(400);
    EXPECT_EQ(link.tracker.acceptedCount(), 2);
    EXPECT_EQ(disconnected.count(), 2);
}

TEST(NetworkConnection, AReceiverThatReconnectsStillGetsTheWholeRead)
{
    Link link;
    QObject::connect(&link.connection, &vizor::NetworkConnection::packetReceived, &link.connection,
                     [&link](const QByteArray& packet) {
                         if (packet == "a")
                             link.connection.reconnect();
                     });
    link.tracker.sendRaw("aENDbENDcEND");
    EXPECT_TRUE(spinUntil([&]() { return link.packets.size() >= 3; }));
    EXPECT_EQ(link.packets, (QList<QByteArray>{"a", "b", "c"}));
}

TEST(NetworkConnection, AMarkerlessFloodIsDroppedAndTheLinkRenewed)
{
    Link link;
    LogCapture log(appkit::logger::SeverityLevel::Error);
    link.tracker.sendFlood(vizor::NetworkConnection::MaxBufferSize + 1000);
    ASSERT_TRUE(link.tracker.waitForClient(2, 10000));
    EXPECT_EQ(countContaining(log.messages(), "without an end marker"), 1);
    ASSERT_TRUE(spinUntil([&]() { return link.connection.isConnected(); }));
    link.tracker.sendRaw("nextEND");
    EXPECT_TRUE(spinUntil([&]() { return !link.packets.isEmpty(); }));
    EXPECT_EQ(link.packets, QList<QByteArray>{"next"});
}

TEST(NetworkConnection, ADroppedConnectionsBytesDoNotPrefixTheNextOne)
{
    Link link;
    link.tracker.sendRaw("partial");
    spinEventLoop(50);
    link.tracker.dropClient();
    ASSERT_TRUE(link.tracker.waitForClient(2));
    ASSERT_TRUE(spinUntil([&]() { return link.connection.isConnected(); }));
    link.tracker.sendRaw("wholeEND");
    EXPECT_TRUE(spinUntil([&]() { return !link.packets.isEmpty(); }));
    EXPECT_EQ(link.packets, QList<QByteArray>{"whole"});
}

TEST(NetworkConnection, OneDisconnectedAndOneErrorLinePerMinuteAcrossConnections)
{
    runAlone("AloneOneDisconnectedAndOneErrorLinePerMinuteAcrossConnections");
}

// Run by OneDisconnectedAndOneErrorLinePerMinuteAcrossConnections in a child of its own.
TEST(NetworkConnection, AloneOneDisconnectedAndOneErrorLinePerMinuteAcrossConnections)
{
    if (!inChild())
        GTEST_SKIP() << "runs only as the child of OneDisconnectedAndOneErrorLinePerMinuteAcrossConnections";
    // A port that was free a moment ago and is closed now refuses every attempt.
    quint16 closedPort = 0;
    {
        FakeTracker probe;
        ASSERT_TRUE(probe.listen());
        closedPort = probe.port();
    }
    LogCapture log;
    vizor::NetworkConnection first(nullptr);
    vizor::NetworkConnection second(nullptr);
    QSignalSpy firstDisconnected(&first, &vizor::NetworkConnection::disconnected);
    QSignalSpy secondDisconnected(&second, &vizor::NetworkConnection::disconnected);
    for (vizor::NetworkConnection* connection : {&first, &second}) {
        connection->setHost("127.0.0.1", closedPort);
        connection->setReconnectDelay(20ms);
        connection->start();
    }
    EXPECT_TRUE(spinUntil([&]() { return firstDisconnected.count() >= 3 && secondDisconnected.count() >= 3; }, 10000));
    first.stop();
    second.stop();
    EXPECT_EQ(countContaining(log.messages(), " disconnected"), 1);
    const auto errors = log.messages(appkit::logger::SeverityLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), "Network connection 127.0.0.1:" + std::to_string(closedPort) + " error: 0");
}
