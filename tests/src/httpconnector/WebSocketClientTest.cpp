#include <LogCapture.h>
#include <TestSupport.h>

#include <http/WebSocketClient>
#include <http/WebSocketServer>

#include <exception/DuplicateEntity>

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

/// A bare Qt server that sends raw frames to one connected client socket, which feeds the
/// message client under test.
class WebSocketClientFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<QWebSocketServer>("test", QWebSocketServer::NonSecureMode);
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
        socket = std::make_unique<QWebSocket>();
        client = std::make_unique<http::WebSocketClientImpl>(socket.get(), nullptr, false);
        QSignalSpy accepted(server.get(), &QWebSocketServer::newConnection);
        socket->open(QUrl(QString("ws://127.0.0.1:%1").arg(server->serverPort())));
        ASSERT_TRUE(accepted.wait(5000));
        peer.reset(server->nextPendingConnection());
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket->state() == QAbstractSocket::ConnectedState; }, 5000));
    }

    /// Sends the frames and waits until the last of them has been handled.
    void deliver(const QList<QByteArray>& frames, bool text = false)
    {
        deliverUnhandled(frames, text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->pendingMessages() == 0; }, 5000));
    }

    /// Sends the frames and waits until the socket has received them all.
    void deliverUnhandled(const QList<QByteArray>& frames, bool text = false)
    {
        QSignalSpy received(socket.get(), text ? SIGNAL(textMessageReceived(QString)) : SIGNAL(binaryMessageReceived(QByteArray)));
        for (const QByteArray& frame : frames) {
            if (text)
                peer->sendTextMessage(QString::fromUtf8(frame));
            else
                peer->sendBinaryMessage(frame);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == frames.size(); }, 5000));
    }

    http::WebSocketClient::MessageHandler recorder(QStringList& into, const QString& name)
    {
        return [&into, name](const QJsonObject& object) {
            into << name + ":" + object.value("n").toVariant().toString();
        };
    }

    std::unique_ptr<QWebSocketServer> server;
    std::unique_ptr<QWebSocket> peer;
    std::unique_ptr<QWebSocket> socket;
    std::unique_ptr<http::WebSocketClientImpl> client;
};

TEST_F(WebSocketClientFixture, DispatchesByTypeCaseSensitivelyAndDropsUnknownTypesSilently)
{
    QStringList calls;
    client->registerHandler("tracks", recorder(calls, "tracks"));
    client->registerHandler("removetracks", recorder(calls, "remove"));
    zelttest::LogCapture capture;
    deliver({R"({"type": "tracks", "n": 1})", R"({"type": "Tracks", "n": 2})", R"({"type": "removetracks", "n": 3})",
             R"({"type": "other", "n": 4})"});
    EXPECT_EQ(calls, (QStringList{"tracks:1", "remove:3"}));
    EXPECT_TRUE(capture.messages(appkit::logger::SeverityLevel::Error).empty());

    deliver({R"({"type": "tracks", "n": 5})"}, true);
    EXPECT_EQ(calls.size(), 2) << "text messages are ignored";
}

TEST_F(WebSocketClientFixture, DuplicateRegistrationIsRefusedAndTheFirstHandlerStays)
{
    QStringList calls;
    client->registerHandler("tracks", recorder(calls, "first"));
    const auto error = zelttest::expectThrow<exception::DuplicateEntity>(
        [&] { client->registerHandler("tracks", recorder(calls, "second")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(zelttest::errorItem<exception::ExceptionInfo>(*error), std::string("tracks"));
    deliver({R"({"type": "tracks", "n": 1})"});
    EXPECT_EQ(calls, QStringList{"first:1"});

    client->unregisterHandler("absent");
    client->unregisterHandler("tracks");
    client->registerHandler("tracks", recorder(calls, "again"));
    deliver({R"({"type": "tracks", "n": 2})"});
    EXPECT_EQ(calls, (QStringList{"first:1", "again:2"}));
}

TEST_F(WebSocketClientFixture, BadFramesAreLoggedAndTheNextMessageIsHandled)
{
    QStringList calls;
    QList<QJsonObject> seenByCatchAll;
    client->registerHandler("tracks", [&calls](const QJsonObject& object) {
        calls << object.value("n").toVariant().toString();
        if (object.value("n").toInt() == 1)
            throw std::runtime_error("handler broke");
    });
    client->registerHandler([&seenByCatchAll](const QJsonObject& object) { seenByCatchAll << object; });
    zelttest::LogCapture capture;
    deliver({"not json", "[1, 2]", R"({"n": 0})", R"({"type": null})", R"({"type": 5})",
             R"({"type": "tracks", "n": 1})", R"({"type": "tracks", "n": 2})"});
    EXPECT_EQ(calls, (QStringList{"1", "2"}));
    ASSERT_EQ(seenByCatchAll.size(), 6) << "every parsed object, before its type is read";
    EXPECT_TRUE(seenByCatchAll.at(0).isEmpty()) << "an array reads as an empty object";

    const auto errors = capture.messages(appkit::logger::SeverityLevel::Error);
    ASSERT_EQ(errors.size(), 6u);
    for (const std::string& message : errors)
        EXPECT_EQ(message.rfind("WebSocket message handling failed: ", 0), 0u) << message;
    EXPECT_NE(errors.back().find("handler broke"), std::string::npos);
}

TEST_F(WebSocketClientFixture, CatchAllReplacementAndThrowingCatchAll)
{
    QStringList calls;
    client->registerHandler("tracks", recorder(calls, "tracks"));
    client->registerHandler(recorder(calls, "all1"));
    client->registerHandler(recorder(calls, "all2"));
    deliver({R"({"type": "tracks", "n": 1})", R"({"type": "none", "n": 2})"});
    EXPECT_EQ(calls, (QStringList{"all2:1", "tracks:1", "all2:2"})) << "no second delivery for an unknown type";

    calls.clear();
    client->registerHandler([](const QJsonObject&) { throw std::runtime_error("catch-all broke"); });
    zelttest::LogCapture capture;
    deliver({R"({"type": "tracks", "n": 3})"});
    EXPECT_TRUE(calls.isEmpty()) << "the type handler does not run";
    EXPECT_EQ(capture.messages(appkit::logger::SeverityLevel::Error).size(), 1u);

    client->unregisterHandler();
    deliver({R"({"type": "tracks", "n": 4})"});
    EXPECT_EQ(calls, QStringList{"tracks:4"});
}

TEST_F(WebSocketClientFixture, HandleAllMessagesReportsUnknownTypes)
{
    auto strict = std::make_unique<http::WebSocketClientImpl>(socket.get(), nullptr, true);
    zelttest::LogCapture capture;
    deliver({R"({"type": "mystery"})"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return strict->pendingMessages() == 0; }, 5000));
    const auto errors = capture.messages(appkit::logger::SeverityLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "only the strict client complains";
    EXPECT_NE(errors[0].find("mystery"), std::string::npos);
}

TEST_F(WebSocketClientFixture, HandlerMayUnregisterItself)
{
    QStringList calls;
    client->registerHandler("once", [this, &calls](const QJsonObject&) {
        client->unregisterHandler("once");
        calls << "once";
    });
    deliver({R"({"type": "once"})", R"({"type": "once"})"});
    EXPECT_EQ(calls, QStringList{"once"});
}

/// A backlog of slow messages: each handler call takes a few milliseconds, so the backlog
/// needs many passes of the event loop, and a zero-interval timer ticks between them.
class WebSocketBacklogFixture : public WebSocketClientFixture
{
protected:
    static constexpr int messageCount = 40;

    static QList<QByteArray> backlog()
    {
        QList<QByteArray> frames;
        for (int n = 1; n <= messageCount; ++n)
            frames << QString(R"({"type": "tracks", "n": %1})").arg(n).toUtf8();
        return frames;
    }

    http::WebSocketClient::MessageHandler slowRecorder(const QString& name)
    {
        return [this, name](const QJsonObject& object) {
            QThread::msleep(2);
            events << name + ":" + QString::number(object.value("n").toInt());
        };
    }

    /// Runs \\a onTick at every pass of the event loop until stopped.
    void tickEveryPass(std::function<void()> onTick)
    {
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [this, onTick] {
            events << "tick";
            onTick();
        });
        ticker.start();
    }

    /// The handled messages' numbers, in handling order, for one recorder name.
    QList<int> numbers(const QString& name) const
    {
        QList<int> found;
        for (const QString& event : events) {
            if (event.startsWith(name + ":"))
                found << event.mid(name.size() + 1).toInt();
        }
        return found;
    }

    QStringList events;
    QTimer ticker;
    zelttest::LogCapture capture;
};

TEST_F(WebSocketBacklogFixture, BacklogIsHandledInOrderAcrossPassesOfTheEventLoop)
{
    client->registerHandler("tracks", slowRecorder("tracks"));
    tickEveryPass([] {});
    deliver(backlog());
    ticker.stop();

    QList<int> expected;
    for (int n = 1; n <= messageCount; ++n)
        expected << n;
    EXPECT_EQ(numbers("tracks"), expected) << "every message, in the order sent";
    const int firstTick = events.indexOf("tick", events.indexOf("tracks:1"));
    ASSERT_GE(firstTick, 0);
    EXPECT_LT(firstTick, events.indexOf(QString("tracks:%1").arg(messageCount)))
        << "the event loop ran while the backlog drained: " << events.join(' ').toStdString();
}

TEST_F(WebSocketBacklogFixture, BadMessagesInABacklogAreLoggedInTurn)
{
    // Waiting messages are parsed ahead on the worker: its failures reach the log at the
    // message's turn, like those of messages handled at once.
    QList<QByteArray> frames = backlog();
    for (int i = 4; i < frames.size(); i += 5)
        frames[i] = "not json";
    client->registerHandler("tracks", [this](const QJsonObject& object) {
        QThread::msleep(2);
        events << "tracks:" + QString::number(object.value("n").toInt());
        events << "errors:" + QString::number(capture.messages(appkit::logger::SeverityLevel::Error).size());
    });
    tickEveryPass([] {});
    deliver(frames);
    ticker.stop();

    const auto errors = capture.messages(appkit::logger::SeverityLevel::Error);
    ASSERT_EQ(errors.size(), std::size_t(messageCount / 5));
    for (const std::string& message : errors)
        EXPECT_EQ(message.rfind("WebSocket message handling failed: ", 0), 0u) << message;
    QList<int> expected;
    for (int n = 1; n <= messageCount; ++n) {
        if (n % 5 != 0)
            expected << n;
    }
    EXPECT_EQ(numbers("tracks"), expected);
    // Message n follows the failures of the bad messages before it.
    EXPECT_EQ(events.at(events.indexOf("tracks:11") + 1), "errors:2");
    EXPECT_GE(events.indexOf("tick"), 0) << "the backlog waited, so the worker parsed";
}

TEST_F(WebSocketBacklogFixture, HandlerReplacedWhileMessagesWaitGetsTheRest)
{
    client->registerHandler("tracks", slowRecorder("first"));
    bool replaced = false;
    tickEveryPass([&] {
        if (replaced || numbers("first").isEmpty())
            return;
        replaced = true;
        client->unregisterHandler("tracks");
        client->registerHandler("tracks", slowRecorder("second"));
    });
    deliver(backlog());
    ticker.stop();

    ASSERT_TRUE(replaced);
    const QList<int> first = numbers("first");
    const QList<int> second = numbers("second");
    ASSERT_FALSE(second.isEmpty()) << "messages were waiting when the handler changed";
    EXPECT_EQ(first.size() + second.size(), messageCount) << "none lost, none handled twice";
    EXPECT_EQ(first.back() + 1, second.front());
    EXPECT_EQ(second.back(), messageCount);
}

TEST_F(WebSocketBacklogFixture, UnregisteredTypeDropsWaitingMessagesSilently)
{
    client->registerHandler("tracks", slowRecorder("tracks"));
    tickEveryPass([&] {
        if (!numbers("tracks").isEmpty())
            client->unregisterHandler("tracks");
    });
    deliver(backlog());
    ticker.stop();
    EXPECT_LT(numbers("tracks").size(), messageCount);
    EXPECT_TRUE(capture.messages(appkit::logger::SeverityLevel::Error).empty());
}

TEST_F(WebSocketBacklogFixture, ClientDestroyedWithMessagesWaitingHandlesNoMore)
{
    client->registerHandler("tracks", slowRecorder("tracks"));
    tickEveryPass([&] {
        if (client && !numbers("tracks").isEmpty())
            client.reset();
    });
    deliverUnhandled(backlog());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client; }, 5000));
    const int handled = numbers("tracks").size();
    EXPECT_LT(handled, messageCount);
    // Later messages reach a socket without a client, and the waiting ones stay unhandled.
    deliverUnhandled(backlog());
    QTest::qWait(50);
    ticker.stop();
    EXPECT_EQ(numbers("tracks").size(), handled);
}

TEST_F(WebSocketBacklogFixture, WaitingMessagesAreHandledBeforeTheClosingIsReported)
{
    client->registerHandler("tracks", slowRecorder("tracks"));
    // Connected after the client, as the connection's supervisor is.
    QObject::connect(socket.get(), &QWebSocket::disconnected, [this] { events << "disconnected"; });
    for (const QByteArray& frame : backlog())
        peer->sendBinaryMessage(frame);
    peer->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains("disconnected"); }, 5000));
    EXPECT_EQ(numbers("tracks").size(), messageCount);
    EXPECT_EQ(events.back(), "disconnected");
    EXPECT_EQ(client->pendingMessages(), 0);
}
