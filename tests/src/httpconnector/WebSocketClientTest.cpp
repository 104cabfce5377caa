#include <LogCapture.h>
#include <TestSupport.h>

#include <http/WebSocketClient>
#include <http/WebSocketServer>

#include <exception/DuplicateEntity>

#include <QSignalSpy>
#include <QTest>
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
