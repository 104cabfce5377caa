#include <LogCapture.h>
#include <TestSupport.h>

#include <http/HttpExceptions>
#include <http/WebSocketClient>
#include <http/WebSocketServer>

#include <exception/MissingEntity>

#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <thread>

/// One connected peer with the frames it received.
struct WebSocketPeer
{
    explicit WebSocketPeer(int port)
    {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& message) { frames << message; });
        socket.open(QUrl(QString("ws://127.0.0.1:%1").arg(port)));
    }

    QWebSocket socket;
    QList<QByteArray> frames;
};

class WebSocketServerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<http::WebSocketServer>(http::ConnectionSettings{"127.0.0.1", 0}, nullptr);
        server->listen();
        ASSERT_GT(server->port(), 0);
    }

    std::unique_ptr<WebSocketPeer> connectPeer(QString* id = nullptr)
    {
        QSignalSpy connected(server.get(), &http::WebSocketServer::clientConnected);
        auto peer = std::make_unique<WebSocketPeer>(server->port());
        EXPECT_TRUE(connected.wait(5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer->socket.state() == QAbstractSocket::ConnectedState; }, 5000));
        if (id && !connected.isEmpty())
            *id = connected.at(0).at(0).toString();
        return peer;
    }

    std::unique_ptr<http::WebSocketServer> server;
};

TEST_F(WebSocketServerFixture, BroadcastReachesEveryPeerOnceAsCompactBinaryJson)
{
    QString firstId, secondId;
    auto first = connectPeer(&firstId);
    auto second = connectPeer(&secondId);
    EXPECT_TRUE(firstId.startsWith("127.0.0.1:"));
    EXPECT_NE(firstId, secondId) << "two peers of one host differ by port";

    server->broadcast(QJsonObject{{"type", "tracks"}});
    EXPECT_TRUE(first->frames.isEmpty()) << "broadcast only queues";
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->frames.size() == 1 && second->frames.size() == 1; }, 5000));
    EXPECT_EQ(first->frames.at(0), QByteArray(R"({"type":"tracks"})"));
    EXPECT_EQ(first->frames.at(0).size(), 17);
    QTest::qWait(50);
    EXPECT_EQ(second->frames.size(), 1);
}

TEST_F(WebSocketServerFixture, SendReachesOnePeerAndUnknownPeersAreRefused)
{
    QString firstId;
    auto first = connectPeer(&firstId);
    auto second = connectPeer();
    server->send(firstId, QJsonObject{{"type", "one"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->frames.size() == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(second->frames.isEmpty());

    const auto error = zelttest::expectThrow<exception::MissingEntity>([&] { server->send("1.2.3.4:5", QJsonObject()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(zelttest::errorItem<exception::KeyInfo>(*error), std::string("1.2.3.4:5"));

    QSignalSpy disconnected(server.get(), &http::WebSocketServer::clientDisconnected);
    first->socket.close();
    ASSERT_TRUE(disconnected.wait(5000));
    EXPECT_EQ(disconnected.at(0).at(0).toString(), firstId);
    EXPECT_THROW(server->send(firstId, QJsonObject()), exception::MissingEntity);

    server->broadcast(QJsonObject{{"type", "after"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->frames.size() == 1; }, 5000));
}

TEST_F(WebSocketServerFixture, SendFromAnotherThreadIsQueuedToTheServerThread)
{
    QString id;
    auto peer = connectPeer(&id);
    zelttest::LogCapture capture(appkit::logger::SeverityLevel::Warning);
    std::thread worker([&] {
        server->send(id, QJsonObject{{"type", "from-worker"}});
        server->send("9.9.9.9:1", QJsonObject{{"type", "lost"}});
        server->broadcast(QJsonObject{{"type", "all"}});
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->frames.size() == 2; }, 5000));
    EXPECT_EQ(peer->frames.at(0), QByteArray(R"({"type":"from-worker"})"));
    EXPECT_TRUE(capture.contains("9.9.9.9:1"));
}

TEST_F(WebSocketServerFixture, MessagesFromPeersAreIgnoredAndFramesReachTheMessageClient)
{
    auto peer = connectPeer();
    peer->socket.sendTextMessage("hello");
    peer->socket.sendBinaryMessage("{}");
    http::WebSocketClientImpl client(&peer->socket, nullptr, false);
    QList<QJsonObject> tracks;
    client.registerHandler("tracks", [&tracks](const QJsonObject& object) { tracks << object; });
    server->broadcast(QJsonObject{{"type", "tracks"}, {"list", QJsonArray{1, 2}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracks.size() == 1; }, 5000));
    EXPECT_EQ(tracks.at(0).value("list").toArray().size(), 2);
}

TEST(WebSocketServer, ListenFailureAndAddresses)
{
    http::WebSocketServer first({"localhost", 0}, nullptr);
    first.listen();
    zelttest::LogCapture capture(appkit::logger::SeverityLevel::Warning);
    http::WebSocketServer taken({"127.0.0.1", first.port()}, nullptr);
    EXPECT_THROW(taken.listen(), exception::NetworkError);
    EXPECT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages().at(0).rfind("Websocket server listen failed with ", 0), 0u);
    EXPECT_THROW(first.listen(), exception::NetworkError) << "a second listen is refused";
}
