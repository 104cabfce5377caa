// The fake archive server's two channels failing apart, as a recorder's web service and its push
// channel do, seen through the archive's real REST client: the REST port closed while the player
// goes on pushing, and the pushes gone while REST answers; each back on its own port.
#include "ArchiveServerFixture.h"
#include "EventLoop.h"

#include <QStringList>

namespace {

class ArchiveServerChannels : public zelttest::ArchiveServerFixture
{
protected:
    void SetUp() override
    {
        // A player that tells the moment it reaches as it plays, so that pushes keep coming
        // after the play that started them; a client that opens its WebSocket again soon.
        options.playTick = std::chrono::milliseconds(100);
        options.momentEvery = std::chrono::milliseconds(200);
        ArchiveServerFixture::SetUp();
        connection->setTimings(orvexcore::ConnectionTimings {
            std::chrono::milliseconds(5000), std::chrono::milliseconds(4000), std::chrono::milliseconds(200)});
        connectAndLogIn();
        rest().subscribe("player/playing",
                         [this](const QJsonObject& message) { playing << message.value("data").toString(); });
        rest().post("player/play", QJsonObject(), [this](int code) { failures << code; });
        ASSERT_TRUE(zelttest::spinUntil([&] { return !playing.isEmpty(); }, 20000)) << "the play was told";
        ASSERT_TRUE(failures.isEmpty());
    }

    zelt::rest::Client& rest() { return *client; }

    /// The state question through the client's REST path: "answer <state>" or "error <code>".
    QString askState()
    {
        QString outcome;
        rest().get(
            "player/get_state", [&](const QJsonObject& reply) { outcome = "answer " + reply.value("data").toString(); },
            [&](int code) { outcome = "error " + QString::number(code); });
        EXPECT_TRUE(zelttest::spinUntil([&] { return !outcome.isEmpty(); }, 20000));
        return outcome;
    }

    /// The same question on the connection's HTTP client itself, which also asks while the
    /// WebSocket is down: "answer <state>" or "error <text>".
    QString askStateOverHttp()
    {
        QString outcome;
        connection->httpClient()
            .httpGet("player/get_state")
            .onSuccess([&](const QJsonObject& reply) { outcome = "answer " + reply.value("data").toString(); })
            .onError([&](int, const QString& text) { outcome = "error " + text; })
            .run();
        EXPECT_TRUE(zelttest::spinUntil([&] { return !outcome.isEmpty(); }, 20000));
        return outcome;
    }

    /// Whether a "player/playing" push arrives after the \a seen ones.
    bool anotherPush(int seen)
    {
        return zelttest::spinUntil([&] { return playing.size() > seen; }, 20000);
    }

    QStringList playing;
    QList<int> failures;
};

TEST_F(ArchiveServerChannels, RestDownLeavesThePushesGoingAndComesBackWithItsSessions)
{
    const QString token = connection->accessToken().value;
    const int logins = archive->device().loginCount();
    const int questions = archive->device().arrivals("player/get_state");
    // A fault set for the next state question outlasts the outage: the service comes back as it was.
    archive->device().setNextFault("player/get_state", zelttest::FakeFault::Status, std::chrono::milliseconds(0), 503);

    archive->restDown();
    EXPECT_FALSE(archive->isRestUp());
    EXPECT_TRUE(archive->arePushesUp());
    // The client's WebSocket stays up, so the request goes out and meets the closed port.
    EXPECT_EQ(askState().toStdString(), "error 2");
    EXPECT_EQ(askStateOverHttp().toStdString(), "error Connection error");
    EXPECT_EQ(archive->device().arrivals("player/get_state"), questions) << "nothing reached the service";
    EXPECT_EQ(connection->state(), zelt::rest::ConnectionState::CONNECTED);
    EXPECT_TRUE(anotherPush(playing.size())) << "the player plays on and pushes";
    EXPECT_EQ(archive->playerState(), "PLAYING");

    archive->restBack();
    EXPECT_TRUE(archive->isRestUp());
    EXPECT_EQ(askState().toStdString(), "error 503");
    EXPECT_EQ(askState().toStdString(), "answer PLAYING");
    EXPECT_EQ(archive->httpSettings().port, connection->httpSettings().port) << "back on the same port";
    EXPECT_EQ(connection->accessToken().value, token);
    ASSERT_FALSE(archive->device().rawRequests().isEmpty());
    EXPECT_EQ(archive->device().rawRequests().last().bearerLogin, options.login) << "the session it had";
    EXPECT_EQ(archive->device().loginCount(), logins) << "no new login was needed";
    EXPECT_EQ(connection->state(), zelt::rest::ConnectionState::CONNECTED);
}

TEST_F(ArchiveServerChannels, PushesDownLeavesRestAnsweringAndComeBackOnTheirPort)
{
    const int port = archive->webSocketSettings().port;

    archive->pushesDown();
    EXPECT_FALSE(archive->arePushesUp());
    EXPECT_TRUE(archive->isRestUp());
    ASSERT_TRUE(
        zelttest::spinUntil([&] { return connection->state() != zelt::rest::ConnectionState::CONNECTED; }, 20000))
        << "the client's WebSocket closed";
    EXPECT_EQ(archive->device().webSocketPeers(), 0);
    EXPECT_EQ(askStateOverHttp().toStdString(), "answer PLAYING") << "REST goes on";
    EXPECT_EQ(archive->device().rawRequests().last().bearerLogin, options.login);
    // The player goes on telling its moment; that reaches nobody, and the port refuses the
    // client, which tries again every 200 ms meanwhile.
    const int seen = playing.size();
    int told = 0;
    QObject counting;
    QObject::connect(archive.get(), &zelttest::FakeArchive::pushed, &counting,
                     [&](const QString& topic) { told += topic == QLatin1String("player/playing") ? 1 : 0; });
    ASSERT_TRUE(zelttest::spinUntil([&] { return told >= 3; }, 20000));
    EXPECT_EQ(playing.size(), seen);
    EXPECT_NE(connection->state(), zelt::rest::ConnectionState::CONNECTED);

    archive->pushesBack();
    EXPECT_TRUE(archive->arePushesUp());
    EXPECT_EQ(archive->webSocketSettings().port, port);
    ASSERT_TRUE(
        zelttest::spinUntil([&] { return connection->state() == zelt::rest::ConnectionState::CONNECTED; }, 20000))
        << "the client opened its WebSocket again";
    EXPECT_TRUE(anotherPush(playing.size())) << "pushes reach it again";
    EXPECT_EQ(askState().toStdString(), "answer PLAYING");
}

} // namespace
