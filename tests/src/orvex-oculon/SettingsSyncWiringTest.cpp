// Settings synchronisation as start-up wires it, against fake device services on 127.0.0.143 and
// 127.0.0.144 whose reported settings follow the requests they receive.
#include "DeviceWiring.h"
#include "LogCapture.h"
#include "LoopbackBlocks.h"
#include "TestSupport.h"

#include <FakeCamera.h>
#include <FakeDevice.h>
#include <FakeServiceSettings.h>

#include <core/devices/FixedUnitInfoManager.h>
#include <core/zones/GeoZoneStorage.h>
#include <frontend/FilterHelper.h>
#include <frontend/PrioritizerHelper.h>
#include <frontend/alarms/AlarmSettingsHelper.h>
#include <frontend/zones/GeoZoneHelper.h>

#include <json/JsonComposer>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;

namespace {

const QString settingsRoute = QStringLiteral("device/get_service_settings");

/// The real device service client, noting the order in which the wiring asks it.
class NotingBackendClient : public oculon::BackendClient
{
public:
    using oculon::BackendClient::BackendClient;

    void deviceId(const oculon::ID& id, const ReplyHandler& handler) override
    {
        asked << "identity " + id;
        oculon::BackendClient::deviceId(id, handler);
    }
    void serviceSettings(const oculon::ID& id, const ReplyHandler& handler) override
    {
        asked << "settings " + id;
        oculon::BackendClient::serviceSettings(id, handler);
    }
    void deviceUnitInfoList(const oculon::ID& id, const ReplyHandler& handler) override
    {
        asked << "units " + id;
        oculon::BackendClient::deviceUnitInfoList(id, handler);
    }

    QStringList asked;
};

} // namespace

class SettingsSyncWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            FakeDeviceOptions options;
            options.address = loopback::settingsSync.address(3 + i);
            auto service = std::make_unique<FakeDevice>(options);
            service->acceptCredentials("admin", "");
            service->addRoute(http::HttpMethod::GET, "device/get_device_id", QJsonObject {{"id", ids[i]}});
            service->addRoute(http::HttpMethod::GET, "device/get_unit_info_list", QJsonObject {{"info", QJsonArray()}});
            cameras.push_back(std::make_unique<FakeCamera>(*service));
            settings.push_back(std::make_unique<FakeServiceSettings>(*service, QJsonObject()));
            services.push_back(std::move(service));
        }
    }

    void start()
    {
        for (int i = 0; i < 2; ++i) {
            services[i]->start();
            orvexcore::Device device("Name " + ids[i], Model::TQ_210, services[i]->httpSettings());
            device.setId(ids[i]);
            registry->insert(std::move(device));
            orvexcore::Device& held = *registry->find(ids[i]);
            held.setEnabled(true);
            held.connection().start();
            held.authentication().start();
        }
    }

    void reconnect(int i)
    {
        orvexcore::Device& held = *registry->find(ids[i]);
        held.connection().stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return services[i]->webSocketPeers() == 0; }, 10000));
        QTest::qWait(100);
        held.connection().start();
    }

    QTemporaryDir dir;
    const QStringList ids {"dev-a", "dev-b"};
    std::vector<std::unique_ptr<FakeDevice>> services;
    std::vector<std::unique_ptr<FakeCamera>> cameras;
    std::vector<std::unique_ptr<FakeServiceSettings>> settings;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry
        = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
    std::shared_ptr<NotingBackendClient> client = std::make_shared<NotingBackendClient>(registry.get());
    orvexcore::FixedUnitInfoManager units;
    std::unique_ptr<oculon::BlankZoneStorage> blank
        = std::make_unique<oculon::BlankZoneStorage>(dir.filePath("blank.json"));
    std::unique_ptr<oculon::LogicalZoneStorage> logical
        = std::make_unique<oculon::LogicalZoneStorage>(dir.filePath("logical.json"));
    LogicalZonesHelper zones {logical.get(), client.get()};
    std::unique_ptr<FilterHelper> filtration
        = std::make_unique<FilterHelper>(client.get(), dir.filePath("filtration.json"));
    PrioritizerHelper prioritizer {client.get(), &zones, dir.filePath("prioritizer.json")};
    AlarmSettingsHelper alarms {client.get(), orvexcore::AlarmSettings {0.5, 0.8}};
};

TEST_F(SettingsSyncWiringTest, ClientAdoptsTheServiceSettingsAtEachConnection)
{
    // The first service holds other settings than the client; the second reports none.
    orvexcore::FiltrationSettings serviceFiltration = filtration->settings();
    serviceFiltration.minMeasuresCount += 3;
    settings[0]->setSection("classifier", QJsonObject {{"threshold", 3}});
    settings[0]->setSection("blank_zones", blank->saveSettingsToJson());
    settings[0]->setSection("filtration", json::toValue(serviceFiltration));
    settings[0]->setSection("prioritizer", QJsonObject {{"weight", 1}});
    settings[0]->setSection("general", QJsonObject {{"state", "ON"}, {"id", "dev-a"}});
    settings[0]->setSection("alarm", QJsonObject {{"medium", 0.3}, {"high", 0.6}});

    oculon::SettingsSynchronization sync(*registry, *client, *blank, *logical, *filtration, prioritizer, alarms);
    oculon::connectDevices(*registry, client, units, nullptr, sync.detector.get());
    LogCapture log(SeverityLevel::Debug);
    start();
    oculon::synchronizeServicesWithDevices(*registry, *sync.detector);

    FakeDevice& first = *services[0];
    FakeDevice& second = *services[1];
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return alarms.settings() == (orvexcore::AlarmSettings {0.3, 0.6})
                && second.arrivals("device/set_alarm_settings") == 1 && first.arrivals("device/set_alarm_settings") == 1
                && first.arrivals("device/setup_classifier") == 1 && second.arrivals(settingsRoute) == 1;
        },
        20000));
    // One identity, one settings and one unit request per device, in this order, after the login.
    for (const QString& id : ids) {
        QStringList asked;
        for (const QString& line : client->asked)
            if (line.endsWith(' ' + id))
                asked << line.section(' ', 0, 0);
        EXPECT_EQ(asked, (QStringList {"identity", "settings", "units"})) << id.toStdString();
    }
    for (FakeDevice* service : {&first, &second}) {
        EXPECT_EQ(service->loginCount(), 1);
        EXPECT_EQ(service->arrivals(settingsRoute), 1);
        EXPECT_EQ(service->rawRequests().front().path, "/api/v1/login");
    }

    // The client's records took the service's values.
    const orvexcore::Device& device = *registry->find("dev-a");
    EXPECT_EQ(device.radar().classifier(), (QJsonObject {{"threshold", 3}}));
    EXPECT_EQ(filtration->settings(), serviceFiltration);
    EXPECT_EQ(prioritizer.settings(), (QJsonObject {{"weight", 1}}));
    // The classifier goes back to its device, the thresholds to every device.
    EXPECT_EQ(first.requests("device/setup_classifier"),
              (QList<QJsonObject> {QJsonObject {{"classifier", QJsonObject {{"threshold", 3}}}}}));
    const QJsonObject alarmBody {{"alarm", QJsonObject {{"medium", 0.3}, {"high", 0.6}}}};
    EXPECT_EQ(second.requests("device/set_alarm_settings").last(), alarmBody);
    EXPECT_EQ(first.requests("device/set_alarm_settings").last(), alarmBody);
    // Nothing of the second, silent service was wiped.
    EXPECT_EQ(second.arrivals("device/setup_classifier"), 0);
    EXPECT_TRUE(log.contains("Device Name dev-a service settings are different from client settings"));
    // The radar routes this service lacks are logged by the radar client; synchronisation itself
    // reports no error.
    EXPECT_FALSE(log.contains("Failed to synchronize settings"));
    EXPECT_FALSE(log.contains("Failed to detect settings differences"));

    // A second connection with nothing changed sends nothing.
    const auto sentBefore = [&] {
        return first.arrivals("device/setup_classifier") + first.arrivals("device/set_alarm_settings")
            + second.arrivals("device/set_alarm_settings");
    };
    const int sent = sentBefore();
    log.clear();
    reconnect(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.arrivals(settingsRoute) == 2; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.contains("Device Name dev-a service settings are the same as client settings"); }, 20000));
    EXPECT_EQ(sentBefore(), sent);

    // A reconnection after the service's settings changed adopts the change.
    settings[0]->setSection("prioritizer", QJsonObject {{"weight", 2}});
    reconnect(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prioritizer.settings() == (QJsonObject {{"weight", 2}}); }, 20000));

    // The adopted records reach their files.
    filtration.reset();
    QFile file(dir.filePath("filtration.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("min_measures_count").toInt(),
              serviceFiltration.minMeasuresCount);
}

} // namespace zelttest
