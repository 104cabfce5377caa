// Settings synchronisation as start-up wires it, against fake device services on 127.0.0.143 and
// 127.0.0.144 whose reported settings follow the requests they receive, and a service of a
// simulated site (site-sim's, as the demo starts it) on 127.0.0.145.
#include "DeviceWiring.h"
#include "LogCapture.h"
#include "LoopbackBlocks.h"
#include "Site.h"
#include "TestSupport.h"
#include "ZoneAlarmWiring.h"

#include <FakeCamera.h>
#include <FakeDevice.h>
#include <FakeServiceSettings.h>

#include <core/devices/FixedUnitInfoManager.h>
#include <core/zones/GeoZoneStorage.h>
#include <core/zones/LogicalZoneList.h>
#include <frontend/FilterHelper.h>
#include <frontend/PrioritizerHelper.h>
#include <frontend/alarms/AlarmSettingsHelper.h>
#include <frontend/zones/GeoZoneEditorModel.h>
#include <frontend/zones/GeoZoneHelper.h>

#include <json/JsonComposer>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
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

namespace {

/// A JSON value as compact text, for comparisons that print what differs.
std::string jsonText(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact).toStdString();
}

/// The zones of a zone cache file, as the client's storage wrote them.
QJsonValue zonesInFile(const QString& file, const char* tag)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QJsonValue();
    return QJsonDocument::fromJson(in.readAll()).object().value(QLatin1String(tag));
}

/// The client as the demo starts it over the cache files its last run left: the registry with the
/// site's device, the zone storages, the map's zone models and the zone helpers as start-up
/// publishes them, and settings synchronisation as start-up wires it.
struct DemoClient
{
    DemoClient(const QString& cacheDirectory, zelttest::sitesim::SimDevice& service)
        : registry(std::make_unique<orvexcore::DeviceManagerImpl>(cacheDirectory + "/orvex-oculon_devices.json"))
        , client(std::make_shared<oculon::BackendClient>(registry.get()))
        , storages(cacheDirectory)
        , filtration(client.get(), cacheDirectory + "/orvex-oculon_filtration.json")
    {
        PrioritizerHelper* prioritizer = oculon::publishZones(engine, storages, client.get());
        sync = std::make_unique<oculon::SettingsSynchronization>(*registry, *client, *storages.blank, *storages.logical,
                                                                 filtration, *prioritizer, alarms);
        oculon::connectDevices(*registry, client, units, nullptr, sync->detector.get());
        // The device as the site's device list names it, under the id its service reports.
        orvexcore::Device device("Site 1", Model::TQ_210, service.device().httpSettings());
        device.setId(service.deviceId());
        registry->insert(std::move(device));
    }
    ~DemoClient()
    {
        // Its exit: the connection ends, then the storages write their files.
        held().connection().stop();
        sync.reset();
    }

    orvexcore::Device& held() { return *registry->begin(); }
    void connect()
    {
        held().setEnabled(true);
        held().connection().start();
        held().authentication().start();
    }
    void reconnect(zelttest::sitesim::SimDevice& service)
    {
        held().connection().stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.webSocketPeers() == 0; }, 10000));
        held().connection().start();
    }
    QJsonObject blank() const { return storages.blank->saveSettingsToJson(); }
    QJsonObject logical() const { return storages.logical->saveSettingsToJson(); }
    /// The blank zones the main map draws.
    int blankOnMap() const
    {
        const auto* model = qobject_cast<QAbstractItemModel*>(
            engine.rootContext()->contextProperty(QStringLiteral("blankZoneModel")).value<QObject*>());
        return model ? model->rowCount() : -1;
    }
    BlankZoneHelper* blankZoneHelper() const
    {
        return qobject_cast<BlankZoneHelper*>(
            engine.rootContext()->contextProperty(QStringLiteral("blankZoneHelper")).value<QObject*>());
    }

    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::shared_ptr<oculon::BackendClient> client;
    orvexcore::FixedUnitInfoManager units;
    oculon::ZoneStorages storages;
    FilterHelper filtration;
    AlarmSettingsHelper alarms {client.get(), orvexcore::AlarmSettings {0.5, 0.8}};
    QQmlEngine engine;
    std::unique_ptr<oculon::SettingsSynchronization> sync;
};

} // namespace

/// The client's zones, on the map and in its files, are those of the site whose service it
/// connected to: a blank zone or a restricted zone kept in its files of an earlier site (drawn
/// there, or standing where that site's radars stood) gives way to the site's zones as the answer
/// to the settings question comes, whenever it comes; an answer that is refused or cut off takes
/// nothing, and the next connection's answer brings the site's zones. A zone the operator draws
/// then reaches the service and stays over a reconnection.
TEST(SiteZonesSyncTest, ZonesOfAnEarlierSiteGiveWayToTheSitesOwnAtTheConnection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    zelttest::sitesim::SiteOptions options;
    options.directory = dir.filePath("site");
    options.devices = 1;
    options.targets = 0;
    options.firstAddress = loopback::settingsSync.address(5);
    options.httpPort = 0;
    options.cameras = false;
    options.archive = false;
    options.agents = false;
    options.recordTracks = false;
    zelttest::sitesim::Site site(options);
    ASSERT_NO_THROW(site.start());
    zelttest::sitesim::SimDevice& service = site.device(0);
    const QJsonObject siteBlank = zelttest::sitesim::Site::blankZones(options);
    const QJsonObject siteLogical = zelttest::sitesim::Site::logicalZones(options);

    // What the last run left: a blank zone drawn on a site of four devices and that site's
    // restricted zones, each where one of its radars stood.
    zelttest::sitesim::SiteOptions earlier = options;
    earlier.devices = 4;
    oculon::BlankZoneList drawn;
    QGeoPolygon area;
    for (const auto& [north, east] : {std::pair {0.0, 0.0}, std::pair {0.0, 0.02}, std::pair {0.02, 0.02}}) {
        const QGeoCoordinate corner = zelttest::sitesim::Site::deviceCentre(earlier, 3);
        area.addCoordinate(QGeoCoordinate(corner.latitude() + north, corner.longitude() + east, 0));
    }
    drawn.append(area, QColor("orange"));
    const QJsonObject earlierBlank = drawn.writeToJson();
    const QJsonObject earlierLogical = zelttest::sitesim::Site::logicalZones(earlier);
    ASSERT_NE(earlierLogical, siteLogical);

    struct Case
    {
        const char* what;
        FakeFault fault;
        /// The answer takes nothing: the zones stay until the next connection's answer.
        bool takesNothing;
    };
    const Case cases[] = {
        {"answered", FakeFault::None, false},
        {"answered late", FakeFault::Delay, false},
        {"refused", FakeFault::Forbidden, true},
        {"cut off mid-answer", FakeFault::DropConnection, true},
    };
    const QString blankFile = QStringLiteral("orvex-oculon_blank_zones.json");
    const QString logicalFile = QStringLiteral("orvex-oculon_logical_zones.json");
    int asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir cache;
        ASSERT_TRUE(cache.isValid());
        writeFile(cache.filePath(blankFile), QJsonDocument(QJsonObject {{"blank_zones", earlierBlank}}).toJson());
        writeFile(cache.filePath(logicalFile), QJsonDocument(QJsonObject {{"logical_zones", earlierLogical}}).toJson());
        {
            LogCapture log(SeverityLevel::Warning);
            DemoClient client(cache.path(), service);
            ASSERT_EQ(jsonText(client.blank()), jsonText(earlierBlank));
            ASSERT_EQ(client.blankOnMap(), 1);
            if (c.fault != FakeFault::None)
                service.device().setNextFault(settingsRoute, c.fault, std::chrono::milliseconds(1500));
            client.connect();
            ++asked;
            if (c.takesNothing) {
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return log.contains((settingsRoute + " failed: ").toStdString()); }, 20000))
                    << ::testing::PrintToString(log.messages());
                EXPECT_EQ(jsonText(client.blank()), jsonText(earlierBlank));
                EXPECT_EQ(jsonText(client.logical()), jsonText(earlierLogical));
                client.reconnect(service);
                ++asked;
            }
            // Both lists come with one answer, and are taken together.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return service.device().arrivals(settingsRoute) == asked && client.logical() == siteLogical; },
                20000))
                << jsonText(client.logical());
            EXPECT_EQ(jsonText(client.blank()), jsonText(siteBlank)) << "the blank zone of the earlier site stays";
            EXPECT_EQ(client.blankOnMap(), 0);
            // Taken as they came: no zone list was refused or failed to read.
            for (const std::string& line : log.messages(SeverityLevel::Warning)) {
                EXPECT_EQ(line.find("blank zones"), std::string::npos) << line;
                EXPECT_EQ(line.find("logical zones"), std::string::npos) << line;
            }
        }
        // And so they are in the files its exit writes.
        EXPECT_EQ(jsonText(zonesInFile(cache.filePath(blankFile), "blank_zones")), jsonText(siteBlank));
        EXPECT_EQ(jsonText(zonesInFile(cache.filePath(logicalFile), "logical_zones")), jsonText(siteLogical));
    }

    // The operator draws a blank zone against the site: it reaches the service, which reports it
    // at the next connection, so it stays.
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    LogCapture log(SeverityLevel::Debug);
    DemoClient client(cache.path(), service);
    client.connect();
    ++asked;
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.logical() == siteLogical; }, 20000));
    BlankZoneHelper* helper = client.blankZoneHelper();
    ASSERT_NE(helper, nullptr);
    auto* model = qobject_cast<GeoZoneEditorModel*>(helper->zoneModel());
    ASSERT_NE(model, nullptr);
    helper->init();
    QVariantList path;
    for (const QGeoCoordinate& corner : area.path())
        path.append(QVariant::fromValue(corner));
    model->addZone(path);
    helper->submit();
    const QJsonObject operatorsBlank = client.blank();
    ASSERT_EQ(operatorsBlank.value("zones").toArray().size(), 1);
    EXPECT_EQ(client.blankOnMap(), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return service.device().requests("device/setup_blank_zones").size() == 1; }, 20000));
    EXPECT_EQ(jsonText(service.device().requests("device/setup_blank_zones").front()), jsonText(operatorsBlank));
    log.clear();
    client.reconnect(service);
    ++asked;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.contains("Device Site 1 service settings are the same as client settings"); }, 20000))
        << ::testing::PrintToString(log.messages());
    EXPECT_EQ(service.device().arrivals(settingsRoute), asked);
    EXPECT_EQ(jsonText(client.blank()), jsonText(operatorsBlank));
    EXPECT_EQ(client.blankOnMap(), 1);
}

} // namespace zelttest
