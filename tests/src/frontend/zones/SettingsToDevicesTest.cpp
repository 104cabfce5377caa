#include "LogCapture.h"
#include "LoopbackBlocks.h"

#include <FakeDevice.h>

#include <core/devices/DeviceManager.h>
#include <core/zones/GeoZoneStorage.h>
#include <frontend/alarms/AlarmSettingsHelper.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/zones/GeoZoneEditorModel.h>
#include <frontend/zones/GeoZoneHelper.h>
#include <frontend/zones/LogicalZoneTypesModel.h>

#include <QGeoCoordinate>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::Device;
using orvexcore::DeviceConnectionState;

namespace {

const char* const routes[] = {"device/setup_blank_zones", "device/setup_logical_zones", "device/set_alarm_settings"};

} // namespace

/// A connected device over a fake service and a second one that stays connecting: what the
/// helpers send reaches the first only, and nothing is said about the second.
class SettingsToDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeDeviceOptions options;
        options.address = loopback::zoneAlarmDevices.address(0);
        service = std::make_unique<FakeDevice>(options);
        service->acceptCredentials("admin", "");
        for (const char* route : routes)
            service->addRoute(http::HttpMethod::POST, route);
        service->addRoute(http::HttpMethod::GET, "device/get_device_id", QJsonObject {{"id", "svc"}});
        service->addRoute(http::HttpMethod::GET, "device/get_unit_info_list", QJsonObject {{"info", QJsonArray()}});
        service->addRoute(http::HttpMethod::GET, "device/get_service_settings", QJsonObject {{"general", QJsonObject()}});
        service->start();
        ASSERT_TRUE(mute.listen(QHostAddress(loopback::zoneAlarmDevices.address(1)),
                                orvexcore::DeviceConnection::webSocketPort));

        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
        connected = addDevice("near", service->httpSettings());
        connecting = addDevice("far", {loopback::zoneAlarmDevices.address(1), 80});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                Device& device = *registry->find(connected);
                return device.connection().state() == DeviceConnectionState::CONNECTED
                    && device.authentication().state() == orvexcore::DeviceAuthenticationState::SUCCESS
                    && registry->find(connecting)->connection().state() == DeviceConnectionState::CONNECTING;
            },
            15000));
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

    /// The device that is not connected got nothing and nobody spoke of it or of a route here.
    void expectNothingSaidOf(const LogCapture& log)
    {
        std::vector<std::string> messages = log.messages(SeverityLevel::Warning);
        const std::vector<std::string> errors = log.messages(SeverityLevel::Error);
        messages.insert(messages.end(), errors.begin(), errors.end());
        for (const std::string& message : messages) {
            for (const char* route : routes)
                EXPECT_EQ(message.find(route), std::string::npos) << message;
            EXPECT_EQ(message.find(connecting.toStdString()), std::string::npos) << message;
        }
    }

    bool waitArrivals(const char* route, int count)
    {
        return QTest::qWaitFor([&] { return service->arrivals(route) >= count; }, 15000);
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeDevice> service;
    QTcpServer mute;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::unique_ptr<oculon::BackendClient> client;
    Device::ID connected;
    Device::ID connecting;
};

TEST_F(SettingsToDevicesTest, ZoneListsGoToConnectedDevices)
{
    oculon::BlankZoneStorage blank(dir.filePath("blank.json"));
    oculon::LogicalZoneStorage logical(dir.filePath("logical.json"));
    BlankZoneHelper blankHelper(&blank, client.get());
    LogicalZonesHelper logicalHelper(&logical, client.get());
    const QVariantList path {QVariant::fromValue(QGeoCoordinate(1, 1, 20)), QVariant::fromValue(QGeoCoordinate(1, 2, 20)),
                             QVariant::fromValue(QGeoCoordinate(2, 2, 20))};
    qobject_cast<GeoZoneEditorModel*>(blankHelper.zoneModel())->addZone(path);
    qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel())->appendType({{"name", "fence"}, {"color", "#ff0000"}});
    auto* logicalZones = qobject_cast<LogicalZoneEditorModel*>(logicalHelper.zoneModel());
    logicalZones->setCurrentTypeId(0);
    logicalZones->addZone(path);

    LogCapture log;
    blankHelper.submit();
    logicalHelper.submit();
    ASSERT_TRUE(waitArrivals("device/setup_blank_zones", 1));
    ASSERT_TRUE(waitArrivals("device/setup_logical_zones", 1));
    QTest::qWait(300);

    const QJsonArray vertices {QJsonObject {{"latitude", 1}, {"longitude", 1}, {"altitude", 20}},
                               QJsonObject {{"latitude", 1}, {"longitude", 2}, {"altitude", 20}},
                               QJsonObject {{"latitude", 2}, {"longitude", 2}, {"altitude", 20}}};
    EXPECT_EQ(service->requests("device/setup_blank_zones"),
              (QList<QJsonObject> {QJsonObject {{"zones", QJsonArray {QJsonObject {{"area", vertices}, {"color", "#ffa500"}}}}}}));
    EXPECT_EQ(service->requests("device/setup_logical_zones"),
              (QList<QJsonObject> {QJsonObject {
                  {"types", QJsonObject {{"typesList", QJsonArray {QJsonObject {{"id", 0}, {"name", "fence"}, {"color", "#ff0000"}}}}}},
                  {"zones", QJsonArray {QJsonObject {{"typeId", 0},
                                                     {"area", vertices},
                                                     {"visible", true},
                                                     {"min_altitude", 0},
                                                     {"is_min_altitude_infinite", true},
                                                     {"is_max_altitude_infinite", true}}}}}}));
    EXPECT_EQ(blank.zones()->count(), 1);
    EXPECT_EQ(logical.zones()->count(), 1);
    expectNothingSaidOf(log);
}

TEST_F(SettingsToDevicesTest, ThresholdsAreSentWholeAndAnnouncedAfter)
{
    AlarmSettingsHelper helper(client.get(), orvexcore::AlarmSettings {5, 20});
    std::vector<std::string> events;
    QObject::connect(&helper, &AlarmSettingsHelper::mediumThresholdChanged,
                     [&](double value) { events.push_back("medium " + std::to_string(int(value))); });
    QObject::connect(&helper, &AlarmSettingsHelper::highThresholdChanged,
                     [&](double value) { events.push_back("high " + std::to_string(int(value))); });

    LogCapture log;
    helper.setMediumThreshold(5);
    helper.setHighThreshold(40);
    helper.setSettings({10, 40});
    helper.setSettings({12, 50});
    helper.setSettings({12, 50});
    helper.submit();
    ASSERT_TRUE(waitArrivals("device/set_alarm_settings", 4));
    QTest::qWait(300);
    EXPECT_EQ(events, (std::vector<std::string> {"high 40", "medium 10", "medium 12", "high 50"}));
    // The client's worker threads may deliver the posts in any order; what matters is that every
    // body holds a whole pair.
    std::vector<std::pair<double, double>> pairs;
    for (const QJsonObject& request : service->requests("device/set_alarm_settings")) {
        const QJsonObject alarm = request.value("alarm").toObject();
        EXPECT_EQ(alarm.size(), 2);
        pairs.emplace_back(alarm.value("medium").toDouble(), alarm.value("high").toDouble());
    }
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::pair<double, double>> {{5, 40}, {10, 40}, {12, 50}, {12, 50}}))
        << "never the new medium threshold with the old high one";
    expectNothingSaidOf(log);

    // A value that is not a number is a change every time.
    QSignalSpy medium(&helper, &AlarmSettingsHelper::mediumThresholdChanged);
    helper.setMediumThreshold(std::numeric_limits<double>::quiet_NaN());
    helper.setMediumThreshold(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(medium.count(), 2);
    EXPECT_TRUE(std::isnan(helper.settings().mediumThreshold));
}

} // namespace zelttest
