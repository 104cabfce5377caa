#include "LogCapture.h"
#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <FakeDevice.h>

#include <frontend/backend/BackendClient.h>

#include <json/JsonUtilities>

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::Device;
using orvexcore::DeviceConnectionState;
using orvexcore::OperationResult;

class BackendClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeDeviceOptions options;
        options.address = zelttest::loopback::devices.address(6);
        service = std::make_unique<FakeDevice>(options);
        service->acceptCredentials("admin", "");
        for (const char* route :
             {"camera/set_address", "device/setup_prioritizer", "device/setup_filtration", "device/set_alarm_settings",
              "radar/control_player", "radar/set_player_source", "radar/set_player_repeat_enabled", "device/switch_on",
              "device/switch_off", "device/setup_blank_zones", "device/setup_logical_zones"})
            service->addRoute(http::HttpMethod::POST, route);
        service->addRoute(http::HttpMethod::GET, "device/get_device_id", QJsonObject {{"id", "svc"}});
        service->addRoute(http::HttpMethod::GET, "device/get_unit_info_list", QJsonObject {{"info", QJsonArray()}});
        service->addRoute(http::HttpMethod::GET, "device/get_service_settings",
                          QJsonObject {{"general", QJsonObject()}});
        service->addRoute(
            http::HttpMethod::GET, "radar/get_player_sources",
            QJsonObject {{"type", "player_sources"}, {"data", QJsonArray {"file:///a.rec", "file:///b.rec"}}});
        service->start();

        // The second device's service accepts connections and never answers: it stays CONNECTING.
        ASSERT_TRUE(mute.listen(QHostAddress(zelttest::loopback::devices.address(7)), orvexcore::DeviceConnection::webSocketPort));

        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
        connected = addDevice("near", service->httpSettings());
        // The device's radar and camera clients fetch their values once it is ready; the reports
        // below are the backend client's alone.
        int fetched = 0;
        auto fetches = QObject::connect(&registry->find(connected)->connection(),
                                        &orvexcore::DeviceConnection::operationResultReceived, [&fetched] { ++fetched; });
        connecting = addDevice("far", {zelttest::loopback::devices.address(7), 80});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                Device& device = *registry->find(connected);
                return device.connection().state() == DeviceConnectionState::CONNECTED
                    && device.authentication().state() == orvexcore::DeviceAuthenticationState::SUCCESS
                    && registry->find(connecting)->connection().state() == DeviceConnectionState::CONNECTING;
            },
            5000));
        constexpr int clientFetches = 10;
        ASSERT_TRUE(QTest::qWaitFor([&] { return fetched >= clientFetches; }, 15000));
        QObject::disconnect(fetches);
        QObject::connect(
            &registry->find(connected)->connection(), &orvexcore::DeviceConnection::operationResultReceived,
            [this](const QString& operation, OperationResult::Value code) { reports.emplace_back(operation, code); });
        client = std::make_unique<oculon::BackendClient>(registry.get());
    }

    Device::ID addDevice(const QString& name, const http::ConnectionSettings& address)
    {
        Device device(name, Model::TQ_210, address);
        const Device::ID id = device.id();
        registry->insert(std::move(device));
        Device& held = *registry->find(id);
        held.setEnabled(true);
        held.connection().start();
        held.authentication().start();
        return id;
    }

    std::vector<std::string> reportedRoutes() const
    {
        std::vector<std::string> routes;
        for (const auto& report : reports)
            routes.push_back(report.first.toStdString() + " " + std::to_string(report.second));
        return routes;
    }

    bool waitForReports(std::size_t count)
    {
        return QTest::qWaitFor([&] { return reports.size() >= count; }, 15000);
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeDevice> service;
    QTcpServer mute;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::unique_ptr<oculon::BackendClient> client;
    Device::ID connected;
    Device::ID connecting;
    std::vector<std::pair<QString, OperationResult::Value>> reports;
};

TEST_F(BackendClientTest, RoutesAndBodies)
{
    orvexcore::NetworkAddress camera {"10.1.1.1", 554};
    client->setCameraAddress(connected, camera);
    client->sendPlayerCmd(connected, 4);
    client->setPlayerSource(connected, QUrl("file:///x.rec"));
    client->setPlayerRepeatEnabled(connected, true);
    client->switchDeviceOn(connected);
    client->switchDeviceOff(connected);
    client->setupPrioritizer(QJsonObject {{"weights", 1}});
    client->setupBlankZones(QJsonObject {{"zones", QJsonArray()}});
    client->setupLogicalZones(QJsonObject {{"zones", 2}});
    client->setAlarmSettings(orvexcore::AlarmSettings());
    client->setupFiltration(orvexcore::FiltrationSettings());
    ASSERT_TRUE(waitForReports(11)) << ::testing::PrintToString(reportedRoutes());
    for (const auto& report : reports)
        EXPECT_EQ(report.second, OperationResult::SUCCESS) << report.first.toStdString();

    const std::vector<std::pair<const char*, QJsonObject>> bodies = {
        {"camera/set_address", QJsonObject {{"address", QJsonObject {{"host", "10.1.1.1"}, {"port", 554}}}}},
        {"radar/control_player", QJsonObject {{"player_command", 4}}},
        {"radar/set_player_source", QJsonObject {{"player_source", "file:///x.rec"}}},
        {"radar/set_player_repeat_enabled", QJsonObject {{"enabled", true}}},
        {"device/switch_off", QJsonObject()},
        {"device/setup_prioritizer", QJsonObject {{"weights", 1}}},
        {"device/setup_logical_zones", QJsonObject {{"zones", 2}}},
    };
    for (const auto& [route, body] : bodies) {
        const QList<QJsonObject> received = service->requests(route);
        ASSERT_EQ(received.size(), 1) << route;
        EXPECT_EQ(received[0], body) << route;
    }
    // One request per connected device: the one still connecting misses it.
    const auto filtration = service->requests("device/setup_filtration");
    ASSERT_EQ(filtration.size(), 1);
    EXPECT_EQ(filtration[0].keys(), QStringList {"filtration"});
    EXPECT_EQ(service->requests("device/set_alarm_settings").value(0).keys(), QStringList {"alarm"});
}

TEST_F(BackendClientTest, QueriesCallBackBeforeReporting)
{
    QJsonObject identity;
    client->deviceId(connected, [&](const QJsonObject& reply) {
        identity = reply;
        EXPECT_TRUE(reports.empty());
    });
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(identity.value("id").toString(), "svc");
    EXPECT_EQ(reports[0], std::make_pair(QString("device/get_device_id"), OperationResult::SUCCESS));

    QList<QUrl> sources;
    client->getPlayerSources(connected, [&](QList<QUrl> urls) { sources = urls; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sources.isEmpty(); }, 5000));
    EXPECT_EQ(sources, (QList<QUrl> {QUrl("file:///a.rec"), QUrl("file:///b.rec")}));
    QTest::qWait(100);
    EXPECT_EQ(reports.size(), 1u) << "player sources report no result";

    LogCapture log(SeverityLevel::Warning);
    service->setReply("radar/get_player_sources", QJsonObject {{"type", "player_sources"}});
    client->getPlayerSources(connected, [&](QList<QUrl>) { ADD_FAILURE(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.messages().empty(); }, 5000));
    EXPECT_EQ(log.messages()[0].rfind("Invalid radar/get_player_sources response", 0), 0u);
    EXPECT_GT(log.messages()[0].size(), std::string("Invalid radar/get_player_sources response").size());
}

TEST_F(BackendClientTest, DropsUnknownAndUnconnectedDevices)
{
    LogCapture log;
    bool called = false;
    client->deviceId("nobody", [&](const QJsonObject& reply) { called = reply.isEmpty(); });
    EXPECT_TRUE(called) << "called with an empty object before returning";
    client->switchDeviceOn("nobody");
    const auto errors = log.messages(SeverityLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Failed to send device/get_device_id request: device nobody not found");
    EXPECT_EQ(errors[1], "Failed to send device/switch_on request: device nobody not found");
    QList<QUrl> none {QUrl("x")};
    client->getPlayerSources("nobody", [&](QList<QUrl> urls) { none = urls; });
    EXPECT_TRUE(none.isEmpty());

    log.clear();
    client->getPlayerSources(connecting, [&](QList<QUrl>) { ADD_FAILURE(); });
    client->deviceId(connecting, [&](const QJsonObject&) { ADD_FAILURE(); });
    client->switchDeviceOn(connecting);
    QTest::qWait(300);
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());
    EXPECT_TRUE(log.messages(SeverityLevel::Warning).empty());
}

TEST_F(BackendClientTest, FailuresAndUnauthorizedResetTheLogin)
{
    LogCapture log(SeverityLevel::Warning);
    service->setFault("device/switch_on", FakeFault::Forbidden);
    client->switchDeviceOn(connected);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports[0].second, OperationResult::NOT_PERMITTED);
    const auto warnings = log.messages(SeverityLevel::Warning);
    const auto failure = std::find_if(warnings.begin(), warnings.end(), [](const std::string& message) {
        return message.rfind("device/switch_on failed: ", 0) == 0;
    });
    ASSERT_NE(failure, warnings.end());
    EXPECT_EQ(failure->substr(failure->size() - 5), "(403)");

    service->setFault("device/switch_on", FakeFault::ServerError);
    client->switchDeviceOn(connected);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports[1].second, OperationResult::UNKNOWN);

    // A refused token costs the device its login, and a new login follows by itself.
    orvexcore::DeviceAuthentication& login = registry->find(connected)->authentication();
    std::vector<orvexcore::DeviceAuthenticationState::Value> states;
    QObject::connect(&login, &orvexcore::DeviceAuthentication::stateChanged,
                     [&](orvexcore::DeviceAuthenticationState::Value state) { states.push_back(state); });
    service->revokeTokens();
    client->switchDeviceOff(connected);
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(reports[2].second, OperationResult::UNAUTHORIZED);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), orvexcore::DeviceAuthenticationState::IDLE);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return login.state() == orvexcore::DeviceAuthenticationState::SUCCESS; }, 10000));
}

} // namespace zelttest
