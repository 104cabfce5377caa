// Both supervised connections (a device's and a named server's) share one step machine; every
// scenario here runs through each of them. The fake services bind addresses of the devices
// loopback block on the fixed device WebSocket port.
#include "ConnectionTestSupport.h"
#include "LoopbackBlocks.h"

#include "LogCapture.h"
#include "QtMessageCapture.h"
#include "TestSupport.h"

#include <FakeDevice.h>
#include <SilentWebSocketPeer.h>

#include <core/devices/DeviceConnection.h>
#include <rest/HttpWsConnection>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace zelttest {

using appkit::logger::SeverityLevel;

enum class Kind {
    Device,
    Server,
};

/// One connection of either kind, seen through what the scenarios need.
class Subject
{
public:
    enum class State {
        Disconnected,
        Connecting,
        Connected,
    };

    Subject(Kind kind, const QString& host, int httpPort)
        : m_kind(kind)
    {
        const http::ConnectionSettings settings {host, httpPort};
        if (kind == Kind::Device) {
            m_device = std::make_unique<orvexcore::DeviceConnection>(settings, "dev");
            m_device->setTimings(fastTimings());
            QObject::connect(m_device.get(), &orvexcore::DeviceConnection::stateChanged, [this](auto state) {
                record(state == orvexcore::DeviceConnectionState::CONNECTED        ? State::Connected
                           : state == orvexcore::DeviceConnectionState::CONNECTING ? State::Connecting
                                                                                   : State::Disconnected);
            });
        } else {
            m_server = std::make_unique<zelt::rest::HttpWsConnection>(
                settings, http::ConnectionSettings {host, orvexcore::DeviceConnection::webSocketPort}, "srv");
            m_server->setTimings(fastTimings());
            QObject::connect(m_server.get(), &zelt::rest::HttpWsConnection::stateChanged, [this](auto state) {
                record(state == zelt::rest::ConnectionState::CONNECTED        ? State::Connected
                           : state == zelt::rest::ConnectionState::CONNECTING ? State::Connecting
                                                                              : State::Disconnected);
            });
        }
    }

    void setTimings(const orvexcore::ConnectionTimings& timings)
    {
        m_device ? m_device->setTimings(timings) : m_server->setTimings(timings);
    }
    void start(bool timeout = false) { m_device ? m_device->start(timeout) : m_server->start(timeout); }
    void stop() { m_device ? m_device->stop() : m_server->stop(); }
    void restart(bool timeout = false) { m_device ? m_device->restart(timeout) : m_server->restart(timeout); }

    State state() const
    {
        if (m_device) {
            const auto state = m_device->state();
            return state == orvexcore::DeviceConnectionState::CONNECTED ? State::Connected
                : state == orvexcore::DeviceConnectionState::CONNECTING ? State::Connecting
                                                                        : State::Disconnected;
        }
        const auto state = m_server->state();
        return state == zelt::rest::ConnectionState::CONNECTED ? State::Connected
            : state == zelt::rest::ConnectionState::CONNECTING ? State::Connecting
                                                               : State::Disconnected;
    }

    /// The first words of every log line of this connection.
    std::string prefix() const { return m_kind == Kind::Device ? "Device dev" : "Connection srv"; }
    std::vector<State>& states() { return m_states; }
    /// The supervised socket, for tests that need it to hold unsent bytes.
    QWebSocket* webSocket() const
    {
        return m_device ? m_device->findChild<QWebSocket*>() : m_server->findChild<QWebSocket*>();
    }
    /// Called with each new state, right where the connection publishes it.
    void onState(std::function<void(State)> hook) { m_onState = std::move(hook); }

private:
    void record(State state)
    {
        m_states.push_back(state);
        if (m_onState)
            m_onState(state);
    }

    Kind m_kind;
    std::function<void(State)> m_onState;
    std::unique_ptr<orvexcore::DeviceConnection> m_device;
    std::unique_ptr<zelt::rest::HttpWsConnection> m_server;
    std::vector<State> m_states;
};

using State = Subject::State;

class SupervisedConnection : public ::testing::TestWithParam<Kind>
{
};

std::unique_ptr<FakeDevice> startFake(const QString& address)
{
    FakeDeviceOptions options;
    options.address = address;
    auto device = std::make_unique<FakeDevice>(options);
    device->start();
    return device;
}

/// A peer on a thread of its own: it reads pings and answers them while the GUI thread stands
/// still.
struct PeerThread : QThread
{
    SilentWebSocketPeer* peer = new SilentWebSocketPeer;
    PeerThread()
    {
        start();
        peer->moveToThread(this);
    }
    ~PeerThread() override
    {
        QMetaObject::invokeMethod(
            peer, [this] { delete peer; }, Qt::BlockingQueuedConnection);
        quit();
        wait();
    }

    bool listen(int block)
    {
        bool listening = false;
        QMetaObject::invokeMethod(
            peer,
            [&] {
                listening = peer->listen(zelttest::loopback::devices.address(block),
                                         orvexcore::DeviceConnection::webSocketPort);
            },
            Qt::BlockingQueuedConnection);
        return listening;
    }
};

TEST_P(SupervisedConnection, StaysIdleUntilStarted)
{
    Subject subject(GetParam(), zelttest::loopback::devices.address(0), 80);
    QTest::qWait(100);
    EXPECT_EQ(subject.state(), State::Disconnected);
    EXPECT_TRUE(subject.states().empty());
}

TEST_P(SupervisedConnection, ConnectsAndIgnoresStartWhileConnected)
{
    auto fake = startFake(zelttest::loopback::devices.address(0));
    Subject subject(GetParam(), zelttest::loopback::devices.address(0), fake->httpSettings().port);
    LogCapture log;
    subject.start();
    ASSERT_TRUE(waitUntil([&] { return subject.state() == State::Connected; }));
    EXPECT_EQ(subject.states(), (std::vector<State> {State::Connecting, State::Connected}));
    EXPECT_TRUE(log.contains(subject.prefix() + " state set to CONNECTING"));
    EXPECT_TRUE(log.contains(subject.prefix() + " websocket connected to ws://" + zelttest::loopback::devices.address(0).toStdString() + ":23502"));

    subject.start();
    // The first pong comes a ping period after the connection: by then a start would have shown.
    ASSERT_TRUE(waitUntil([&] {
        return log.contains(subject.prefix() + " pong ws://" + zelttest::loopback::devices.address(0).toStdString()
                            + ":23502 in ");
    }));
    EXPECT_EQ(subject.states().size(), 2u) << "start while connected changes nothing";

    subject.restart();
    ASSERT_TRUE(waitUntil([&] { return subject.states().size() == 5; }));
    EXPECT_EQ(subject.states(),
              (std::vector<State> {State::Connecting, State::Connected, State::Disconnected, State::Connecting,
                                   State::Connected})) << ::testing::PrintToString(log.messages());

    subject.stop();
    QTest::qWait(500);
    EXPECT_EQ(subject.state(), State::Disconnected);
    EXPECT_EQ(subject.states().size(), 6u) << "the late disconnection of a stopped socket schedules nothing";
}

/// A restart closes the old socket and opens a new one two steps later. A socket closed with
/// bytes still unsent reports its closing only once the peer has taken them, which can be after
/// the new attempt showed CONNECTING and before it opened. That report is no loss of the new
/// attempt, which goes on to connect at once.
TEST_P(SupervisedConnection, ARestartIgnoresTheLateClosingOfItsOldSocket)
{
    PeerThread peerThread;
    SilentWebSocketPeer* peer = peerThread.peer;
    peer->setAnswerPings(true);
    ASSERT_TRUE(peerThread.listen(7));
    Subject subject(GetParam(), zelttest::loopback::devices.address(7), 80);
    // No ping while the peer stands still; a failed attempt would retry soon.
    orvexcore::ConnectionTimings timings;
    timings.retry = std::chrono::milliseconds(300);
    subject.setTimings(timings);
    subject.start();
    ASSERT_TRUE(waitUntil([&] { return subject.state() == State::Connected; }, std::chrono::milliseconds(15000)));

    // The peer stops reading, and a message larger than the socket buffers (a few megabytes on
    // Linux) stays partly unsent.
    std::atomic<bool> peerHeld {false};
    std::atomic<bool> releasePeer {false};
    QMetaObject::invokeMethod(
        peer,
        [&] {
            peerHeld = true;
            while (!releasePeer)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return peerHeld.load(); }));
    auto* socket = subject.webSocket();
    ASSERT_NE(socket, nullptr);
    socket->sendBinaryMessage(QByteArray(16 * 1024 * 1024, 'x'));

    LogCapture log;
    QtMessageCapture qtMessages;
    const std::string closed = subject.prefix() + " websocket disconnected from ";
    const auto closingReported = [&] {
        for (const auto& message : log.messages())
            if (message.rfind(closed, 0) == 0)
                return true;
        return false;
    };
    bool closingBetweenSteps = false;
    // The new attempt's CONNECTING: its socket opens once this returns. The peer takes the rest
    // now, so the old socket's closing arrives between the two steps.
    subject.onState([&](State state) {
        if (state != State::Connecting || releasePeer)
            return;
        releasePeer = true;
        closingBetweenSteps = waitUntil(closingReported, std::chrono::milliseconds(15000));
    });
    subject.restart();
    EXPECT_FALSE(closingReported()) << "the old socket closed at once: nothing was left unsent";
    ASSERT_TRUE(waitUntil([&] { return subject.states().size() >= 5; }, std::chrono::milliseconds(15000)));
    subject.onState({});
    ASSERT_TRUE(closingBetweenSteps) << "the old socket never reported its closing";
    ASSERT_TRUE(waitUntil([&] { return peer->handshakes() == 2; }, std::chrono::milliseconds(15000)));
    // A retry after the late report would have shown by now: it comes a retry period later.
    QTest::qWait(static_cast<int>(timings.retry.count()) + 200);
    EXPECT_EQ(subject.states(),
              (std::vector<State> {State::Connecting, State::Connected, State::Disconnected, State::Connecting,
                                   State::Connected}))
        << ::testing::PrintToString(log.messages());
    EXPECT_EQ(peer->handshakes(), 2);
    EXPECT_TRUE(qtMessages.texts(QtWarningMsg).isEmpty()) << qtMessages.texts(QtWarningMsg).join("; ").toStdString();
    subject.stop();
}

TEST_P(SupervisedConnection, UnusableAddressStops)
{
    for (const auto& [host, port] :
         std::vector<std::pair<QString, int>> {{"", 80}, {zelttest::loopback::devices.address(0), 0}, {zelttest::loopback::devices.address(0), -1}}) {
        Subject subject(GetParam(), host, port);
        LogCapture log(SeverityLevel::Warning);
        subject.start();
        ASSERT_TRUE(waitUntil([&] { return !log.messages(SeverityLevel::Warning).empty(); }));
        EXPECT_EQ(subject.state(), State::Disconnected);
        EXPECT_TRUE(subject.states().empty());
        EXPECT_EQ(log.messages(SeverityLevel::Warning),
                  std::vector<std::string> {subject.prefix() + " address is not set"});
        QTest::qWait(500);
        EXPECT_EQ(log.messages().size(), 1u) << "no retry";
    }
}

TEST_P(SupervisedConnection, PongTimeoutReopensAtOnce)
{
    SilentWebSocketPeer silent;
    ASSERT_TRUE(silent.listen(zelttest::loopback::devices.address(1), orvexcore::DeviceConnection::webSocketPort));
    Subject subject(GetParam(), zelttest::loopback::devices.address(1), 80);
    LogCapture log;
    subject.start();
    ASSERT_TRUE(waitUntil([&] { return subject.states().size() >= 4; })) << ::testing::PrintToString(log.messages());
    EXPECT_EQ(std::vector<State>(subject.states().begin(), subject.states().begin() + 4),
              (std::vector<State> {State::Connecting, State::Connected, State::Disconnected, State::Connecting}));
    EXPECT_EQ(log.messages(SeverityLevel::Error).at(0), subject.prefix() + " pong timeout ws://" + zelttest::loopback::devices.address(1).toStdString() + ":23502");
    EXPECT_GE(silent.ignoredBytes(), 1);
    subject.stop();
}

TEST_P(SupervisedConnection, OpenTimeoutAbortsAndRetries)
{
    // Accepts the TCP connection and never answers the handshake.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress(zelttest::loopback::devices.address(2)), orvexcore::DeviceConnection::webSocketPort));
    Subject subject(GetParam(), zelttest::loopback::devices.address(2), 80);
    LogCapture log;
    QtMessageCapture qtMessages;
    subject.start();
    ASSERT_TRUE(waitUntil([&] { return subject.states().size() >= 3; }));
    EXPECT_EQ(std::vector<State>(subject.states().begin(), subject.states().begin() + 3),
              (std::vector<State> {State::Connecting, State::Disconnected, State::Connecting}));
    const auto errors = log.messages(SeverityLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], subject.prefix() + " websocket open timeout ws://" + zelttest::loopback::devices.address(2).toStdString() + ":23502");
    // The aborted socket is not asked to say goodbye over a connection it no longer has.
    EXPECT_TRUE(qtMessages.texts(QtWarningMsg).isEmpty()) << qtMessages.texts(QtWarningMsg).join("; ").toStdString();
    subject.stop();
}

TEST_P(SupervisedConnection, ReconnectsAfterTheServiceRestarts)
{
    auto fake = startFake(zelttest::loopback::devices.address(3));
    const int port = fake->httpSettings().port;
    Subject subject(GetParam(), zelttest::loopback::devices.address(3), port);
    subject.start();
    ASSERT_TRUE(waitUntil([&] { return subject.state() == State::Connected; }));
    fake.reset();
    ASSERT_TRUE(waitUntil([&] { return subject.state() != State::Connected; }));
    const auto lossAt = subject.states().size();
    EXPECT_EQ(subject.states().at(lossAt - 1), State::Disconnected);
    fake = startFake(zelttest::loopback::devices.address(3));
    ASSERT_TRUE(waitUntil([&] { return subject.state() == State::Connected; }));
    // One loss is one DISCONNECTED, however many socket signals it raised.
    int disconnections = 0;
    for (State state : subject.states())
        disconnections += state == State::Disconnected;
    EXPECT_GE(disconnections, 1);
    EXPECT_EQ(subject.states().back(), State::Connected);
}

/// The GUI thread stops for 6 s right after a ping has reached the peer, longer than the pong
/// limit (the field's intervals: a ping every 5 s, a 4 s pong limit). A pong that the peer sent
/// at once was there in time and keeps the connection; a peer that never answers still loses it
/// at a deadline that the thread, back, watches.
TEST_P(SupervisedConnection, ABusyThreadDropsOnlyAMissingPong)
{
    struct Case
    {
        bool answers;
        bool dropped;
    };
    for (const Case& c : {Case {true, false}, Case {false, true}}) {
        SCOPED_TRACE(c.answers ? "the peer answers" : "the peer never answers");
        // What the peer's thread writes at each ping: declared before the peer, so that they
        // outlive its thread and a ping still on its way at the end finds them.
        std::atomic<bool> blocking {false};
        std::atomic<bool> blocked {false};
        // The peer answers from a thread of its own, while the GUI thread stands still.
        PeerThread peerThread;
        SilentWebSocketPeer* peer = peerThread.peer;
        peer->setAnswerPings(c.answers);
        ASSERT_TRUE(peerThread.listen(4));

        // The first ping stops the GUI thread before its pong leaves the peer: on the peer's
        // thread, which must wait there until the GUI thread stands.
        QObject::connect(
            peer, &SilentWebSocketPeer::pinged, peer,
            [&] {
                if (blocking.exchange(true))
                    return;
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        blocked = true;
                        std::this_thread::sleep_for(std::chrono::seconds(6));
                    },
                    Qt::QueuedConnection);
                for (int i = 0; i < 500 && !blocked; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            },
            Qt::DirectConnection);

        // The field's ping interval and pong limit.
        Subject subject(GetParam(), zelttest::loopback::devices.address(4), 80);
        const orvexcore::ConnectionTimings timings;
        subject.setTimings(timings);
        LogCapture log(SeverityLevel::Error);
        subject.start();
        ASSERT_TRUE(waitUntil([&] { return subject.state() == State::Connected; }));
        ASSERT_TRUE(waitUntil([&] { return blocked.load(); }, std::chrono::milliseconds(15000)));
        // Back from the stop: the events that piled up in it are handled now.
        QElapsedTimer sinceBack;
        sinceBack.start();
        if (c.dropped) {
            // The states, not a poll: the new link may come up between two looks.
            ASSERT_TRUE(waitUntil([&] { return subject.states().size() > 2; }, std::chrono::milliseconds(15000)));
            EXPECT_EQ(subject.states().at(2), State::Disconnected);
            // The deadline, seen late, gets one look past the events that piled up, then drops.
            EXPECT_LE(sinceBack.elapsed(), (timings.ping + timings.pong).count() + 1000)
                << "dropped long after the thread was back";
            EXPECT_EQ(log.messages(SeverityLevel::Error).at(0),
                      subject.prefix() + " pong timeout ws://" + zelttest::loopback::devices.address(4).toStdString() + ":23502");
        } else {
            // Two pings later the link is still the first one.
            const int pingsBefore = peer->pings();
            ASSERT_TRUE(waitUntil([&] { return peer->pings() >= pingsBefore + 2; }, std::chrono::milliseconds(15000)));
            EXPECT_EQ(subject.state(), State::Connected);
            EXPECT_EQ(subject.states(), (std::vector<State> {State::Connecting, State::Connected}));
            EXPECT_TRUE(log.messages(SeverityLevel::Error).empty()) << ::testing::PrintToString(log.messages());
            EXPECT_EQ(peer->handshakes(), 1);
        }
        subject.stop();
    }
}

/// The GUI thread is late all along, as with many devices: it is blocked 30 ms of every 35 ms,
/// and each ping is followed by a 2 s stall (the longest the field saw) over its pong deadline
/// and the next ping. A peer that never answers, and never closes its link as a host that is
/// down does not, is dropped all the same, within the pong limit and one ping interval of its
/// first ping.
TEST_P(SupervisedConnection, AnAlwaysLateThreadStillDropsAPeerThatNeverAnswers)
{
    // Declared first, so that the stalls the peer asks for die with the test, after the peer,
    // and so that what the peer's thread reads and writes at each ping outlives that thread.
    QObject stalls;
    const orvexcore::ConnectionTimings timings;
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> firstPingAt {-1};
    PeerThread peerThread;
    SilentWebSocketPeer* peer = peerThread.peer;
    peer->setAnswerPings(false);
    ASSERT_TRUE(peerThread.listen(6));

    QObject::connect(
        peer, &SilentWebSocketPeer::pinged, peer,
        [&] {
            qint64 none = -1;
            firstPingAt.compare_exchange_strong(none, clock.elapsed());
            QMetaObject::invokeMethod(
                &stalls,
                [&] {
                    QTimer::singleShot(timings.pong - std::chrono::milliseconds(500), &stalls,
                                       [] { std::this_thread::sleep_for(std::chrono::seconds(2)); });
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);

    QTimer load;
    load.setTimerType(Qt::PreciseTimer);
    load.setInterval(35);
    QObject::connect(&load, &QTimer::timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });

    // The field's ping interval and pong limit.
    Subject subject(GetParam(), zelttest::loopback::devices.address(6), 80);
    subject.setTimings(timings);
    LogCapture log(SeverityLevel::Error);
    subject.start();
    load.start();
    ASSERT_TRUE(waitUntil([&] { return subject.state() == State::Connected; }, std::chrono::milliseconds(15000)));
    ASSERT_TRUE(waitUntil([&] { return firstPingAt >= 0; }, std::chrono::milliseconds(15000)));
    // The states, not a poll: the new link may come up between two looks. Generous, to tell a
    // late drop from none.
    const bool dropped = waitUntil([&] { return subject.states().size() > 2; }, std::chrono::milliseconds(30000));
    const qint64 droppedAfter = clock.elapsed() - firstPingAt;
    load.stop();
    ASSERT_TRUE(dropped) << "still connected " << droppedAfter << " ms after the first unanswered ping";
    EXPECT_EQ(subject.states().at(2), State::Disconnected);
    EXPECT_LE(droppedAfter, (timings.pong + timings.ping).count() + 1000);
    EXPECT_EQ(log.messages(SeverityLevel::Error).at(0),
              subject.prefix() + " pong timeout ws://" + zelttest::loopback::devices.address(6).toStdString() + ":23502");
    subject.stop();
}

INSTANTIATE_TEST_SUITE_P(BothKinds, SupervisedConnection, ::testing::Values(Kind::Device, Kind::Server),
                         [](const auto& info) { return info.param == Kind::Device ? "Device" : "Server"; });

} // namespace zelttest
