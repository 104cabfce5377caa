// The supervised server connection with its REST client, as the archive uses them, against a
// fake service on 127.0.0.69.
#include "ConnectionTestSupport.h"
#include "LoopbackBlocks.h"

#include "TestSupport.h"

#include <FakeDevice.h>

#include <core/devices/DeviceAuthentication.h>
#include <exception/DuplicateEntity>
#include <rest/HttpWsClient>
#include <rest/ServerEntrySettings>

#include <json/JsonExceptions>

#include <gtest/gtest.h>

namespace zelttest {

using zelt::rest::OperationResult;

class ServerClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeDeviceOptions options;
        options.address = zelttest::loopback::devices.address(8);
        service = std::make_unique<FakeDevice>(options);
        service->acceptCredentials("archivist", "");
        service->addRoute(http::HttpMethod::GET, "player/get_state", QJsonObject {{"state", "paused"}});
        service->addRoute(http::HttpMethod::PUT, "player/seek");
        service->addRoute(http::HttpMethod::POST, "player/play");
        service->addRoute(http::HttpMethod::DELETE, "sources/remove");
        service->start();

        zelt::rest::ServerEntrySettings entry;
        entry.httpAddress = service->httpSettings();
        entry.broadcastAddress = {zelttest::loopback::devices.address(8), service->webSocketPort()};
        connection
            = std::make_unique<zelt::rest::HttpWsConnection>(entry.httpAddress, entry.broadcastAddress, "Archive");
        client = std::make_unique<zelt::rest::HttpWsClient>(connection.get());
        QObject::connect(
            connection.get(), &zelt::rest::HttpWsConnection::operationResultReceived,
            [this](const QString& operation, OperationResult::Value code) { reports.emplace_back(operation, code); });
    }

    void connectAndLogIn()
    {
        login = std::make_unique<orvexcore::DeviceAuthentication>(
            service->httpSettings(), http::Credentials {"archivist", ""}, http::Token(), "Archive");
        QObject::connect(login.get(), &orvexcore::DeviceAuthentication::stateChanged, [this](auto state) {
            if (state == orvexcore::DeviceAuthenticationState::SUCCESS)
                connection->setAccessToken(login->tokens().accessToken);
        });
        login->start();
        connection->restart();
        ASSERT_TRUE(waitUntil([&] {
            return connection->state() == zelt::rest::ConnectionState::CONNECTED
                && login->state() == orvexcore::DeviceAuthenticationState::SUCCESS;
        }));
    }

    const zelt::rest::Client& api() const { return *client; }

    std::unique_ptr<FakeDevice> service;
    std::unique_ptr<zelt::rest::HttpWsConnection> connection;
    std::unique_ptr<zelt::rest::HttpWsClient> client;
    std::unique_ptr<orvexcore::DeviceAuthentication> login;
    std::vector<std::pair<QString, OperationResult::Value>> reports;
};

TEST_F(ServerClientTest, RefusesWhileNotConnected)
{
    std::vector<int> errors;
    bool resultCalled = false;
    api().post(
        "player/play", QJsonObject(), [&](const QJsonObject&) { resultCalled = true; },
        [&](int code) { errors.push_back(code); });
    EXPECT_EQ(errors, std::vector<int> {2}) << "called before returning";
    api().get("player/get_state", [&](const QJsonObject&) { resultCalled = true; });
    EXPECT_FALSE(resultCalled);
    EXPECT_EQ(
        reports,
        (std::vector<std::pair<QString, OperationResult::Value>> {
            {"player/play", OperationResult::UNAUTHORIZED}, {"player/get_state", OperationResult::UNAUTHORIZED}}));
    EXPECT_TRUE(service->requests("player/play").isEmpty());
}

TEST_F(ServerClientTest, OperationsReportTheirOutcome)
{
    connectAndLogIn();
    QJsonObject state;
    api().get("player/get_state", [&](const QJsonObject& reply) {
        state = reply;
        EXPECT_TRUE(reports.empty()) << "the handler runs before the report";
    });
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; }));
    EXPECT_EQ(state.value("state").toString(), "paused");
    EXPECT_EQ(reports.back(), std::make_pair(QString("player/get_state"), OperationResult::SUCCESS));

    api().del("sources/remove", QJsonObject {{"id", 4}}, [](int) { ADD_FAILURE(); });
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(service->requests("sources/remove").value(0), (QJsonObject {{"id", 4}}));

    std::vector<int> errors;
    service->setFault("player/seek", FakeFault::Forbidden);
    api().put(
        "player/seek", QJsonObject {{"t", 1}}, [](const QJsonObject&) { ADD_FAILURE(); },
        [&](int code) { errors.push_back(code); });
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 3; }));
    EXPECT_EQ(reports.back().second, OperationResult::NOT_PERMITTED);
    service->setFault("player/seek", FakeFault::ServerError);
    api().put(
        "player/seek", QJsonObject {{"t", 1}}, [](const QJsonObject&) { ADD_FAILURE(); },
        [&](int code) { errors.push_back(code); });
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 4; }));
    EXPECT_EQ(reports.back().second, OperationResult::UNKNOWN);
    EXPECT_EQ(errors, (std::vector<int> {403, 500}));

    service->revokeTokens();
    api().post("player/play", QJsonObject());
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 5; }));
    EXPECT_EQ(reports.back().second, OperationResult::UNAUTHORIZED);
}

TEST_F(ServerClientTest, SubscriptionsOutliveReconnections)
{
    std::vector<QJsonObject> messages;
    api().subscribe("player/playing", [&](const QJsonObject& message) { messages.push_back(message); });
    EXPECT_THROW(api().subscribe("player/playing", [](const QJsonObject&) {}), exception::DuplicateEntity);
    api().unsubscribe("never/subscribed");
    connectAndLogIn();
    ASSERT_TRUE(waitUntil([&] { return service->webSocketPeers() == 1; }));
    service->pushTopic("player/playing", QJsonObject {{"position", 3}});
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0].value("position").toInt(), 3);

    api().unsubscribe("player/playing");
    api().subscribe("player/playing", [&](const QJsonObject&) { messages.clear(); });
    service->pushTopic("player/playing");
    ASSERT_TRUE(waitUntil([&] { return messages.empty(); }));
}

TEST_F(ServerClientTest, SettingsChangesAndTheToken)
{
    int httpChanges = 0;
    int webSocketChanges = 0;
    QObject::connect(connection.get(), &zelt::rest::HttpWsConnection::httpSettingsChanged, [&] { ++httpChanges; });
    QObject::connect(connection.get(), &zelt::rest::HttpWsConnection::webSocketSettingsChanged,
                     [&] { ++webSocketChanges; });
    connection->setWebSocketSettings(connection->webSocketSettings());
    connection->setHttpSettings(connection->httpSettings());
    EXPECT_EQ(httpChanges + webSocketChanges, 0);
    EXPECT_EQ(connection->state(), zelt::rest::ConnectionState::DISCONNECTED) << "equal settings do not restart";

    // A changed WebSocket address restarts even a stopped connection.
    connection->setWebSocketSettings({"localhost", service->webSocketPort()});
    EXPECT_EQ(webSocketChanges, 1);
    ASSERT_TRUE(waitUntil([&] { return connection->state() != zelt::rest::ConnectionState::DISCONNECTED; }));
    connection->setWebSocketSettings({zelttest::loopback::devices.address(8), service->webSocketPort()});
    EXPECT_EQ(webSocketChanges, 2);
    ASSERT_TRUE(waitUntil([&] { return connection->state() == zelt::rest::ConnectionState::CONNECTED; }));
    connection->setHttpSettings({zelttest::loopback::devices.address(8), 1});
    EXPECT_EQ(httpChanges, 1);
    EXPECT_EQ(connection->state(), zelt::rest::ConnectionState::CONNECTED);
}

TEST(ServerEntrySettingsTest, JsonForm)
{
    zelt::rest::ServerEntrySettings entry {{"a", 80}, {"b", 90}, ""};
    const auto back = json::fromValue<zelt::rest::ServerEntrySettings>(json::toValue(entry));
    EXPECT_EQ(back.httpAddress, (http::ConnectionSettings {"a", 80}));
    EXPECT_EQ(back.broadcastAddress, (http::ConnectionSettings {"a", 90}));
    EXPECT_TRUE(back.login.isEmpty());
    EXPECT_EQ(json::toValue(entry).toObject(),
              jsonObject(R"({"address": {"host": "a", "http_port": 80, "broadcast_port": 90}, "login": ""})"));

    EXPECT_THROW(json::fromValue<zelt::rest::ServerEntrySettings>(jsonValue(R"({"login": "x"})")),
                 exception::json::UnexpectedType);
    const auto missing = expectThrow<exception::json::MissingNode>([] {
        json::fromValue<zelt::rest::ServerEntrySettings>(
            jsonValue(R"({"address": {"host": "a", "http_port": 1, "login": "x"}, "login": "x"})"));
    });
    if (missing) {
        EXPECT_EQ(errorItem<exception::json::Key>(*missing).value_or(""), "broadcast_port");
    }
    EXPECT_THROW(json::fromValue<zelt::rest::ServerEntrySettings>(
                     jsonValue(R"({"address": {"host": "a", "http_port": 1, "broadcast_port": 2, "login": "x"}})")),
                 exception::json::MissingNode);
    EXPECT_THROW(json::fromValue<zelt::rest::ServerEntrySettings>(
                     jsonValue(R"({"address": {"host": "a", "http_port": "1", "broadcast_port": 2}, "login": "x"})")),
                 exception::json::UnexpectedType);
}

} // namespace zelttest
