// The settings difference detector's comparison, the client and the service settings updaters and
// start-up's handler, over the real zone storages, helpers and device service client; the service
// updater against three fake device services, two of them connected.
#include "../targets/PeerServices.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <core/JsonSettingsUtility.h>
#include <core/alarm/AlarmSettings.h>
#include <core/camera/CameraSettings.h>
#include <core/devices/DeviceGeneralSettings.h>
#include <core/radar/RadarSettings.h>
#include <core/zones/GeoZoneStorage.h>
#include <frontend/ClientSettingsUpdater.h>
#include <frontend/FilterHelper.h>
#include <frontend/PrioritizerHelper.h>
#include <frontend/ServiceSettingsDiffDetector.h>
#include <frontend/ServiceSettingsUpdater.h>
#include <frontend/alarms/AlarmSettingsHelper.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/zones/GeoZoneHelper.h>

#include <json/JsonComposer>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <typeindex>
#include <vector>

namespace zelttest {

using appkit::logger::SeverityLevel;
using oculon::ServiceSettingsDiff;
using oculon::ServiceSettingsDiffList;
using Target = ServiceSettingsDiff::Target;

namespace {

/// The comparison itself, which only the detector's own flow calls.
class ComparingDetector : public oculon::ServiceSettingsDiffDetector
{
public:
    using oculon::ServiceSettingsDiffDetector::detectDifferences;
    using oculon::ServiceSettingsDiffDetector::ServiceSettingsDiffDetector;
};

QStringList paths(const ServiceSettingsDiffList& list)
{
    QStringList texts;
    for (const auto& difference : list)
        texts << difference.path.join('.');
    return texts;
}

/// The exact type each compared setting carries.
const std::map<QString, std::type_index> carriedTypes {
    {"classifier", typeid(QJsonObject)},
    {"blank_zones", typeid(QJsonObject)},
    {"logical_zones", typeid(QJsonObject)},
    {"filtration", typeid(orvexcore::FiltrationSettings)},
    {"prioritizer", typeid(QJsonObject)},
    {"camera.address", typeid(orvexcore::NetworkAddress)},
    {"camera.position", typeid(oculon::RadarPosition)},
    {"camera.connection_on", typeid(bool)},
    {"general.state", typeid(orvexcore::DeviceState::Value)},
    {"alarm", typeid(orvexcore::AlarmSettings)},
};

ServiceSettingsDiff difference(const QStringList& path, std::any value, Target target = Target::Client)
{
    return ServiceSettingsDiff {path, target, std::move(value), true};
}

QJsonObject sub(QJsonObject object, const QString& key, const QString& inner, const QJsonValue& value)
{
    QJsonObject section = object.value(key).toObject();
    if (value.isUndefined())
        section.remove(inner);
    else
        section.insert(inner, value);
    object.insert(key, section);
    return object;
}

} // namespace

/// The client's records of settings synchronisation, over a registry whose first device (when
/// \a services is 0, one that never connects) the comparisons use.
class SettingsSyncTest : public ::testing::Test
{
protected:
    explicit SettingsSyncTest(int services = 0)
        : peers(services, loopback::settingsSync,
                {"device/setup_blank_zones", "device/setup_logical_zones", "device/setup_filtration",
                 "device/setup_prioritizer", "device/setup_classifier", "device/switch_on", "device/switch_off",
                 "device/set_alarm_settings"})
    {
        if (peers.ids.empty()) {
            orvexcore::Device device("Radar A", Model::TQ_210, {"127.0.0.140", 1});
            peers.ids.push_back(device.id());
            peers.registry->insert(std::move(device));
        }
    }

    orvexcore::Device& device() { return *peers.registry->find(peers.ids.front()); }
    orvexcore::CameraSettings cameraSettings()
    {
        return static_cast<const orvexcore::CameraGeneralControl&>(device().camera()).settings();
    }

    /// A reply that matches the client's records in every setting.
    QJsonObject matching()
    {
        return QJsonObject {
            {"classifier",
             static_cast<const orvexcore::RadarGeneralControl&>(device().radar()).settings().classifierParams},
            {"blank_zones", blank.saveSettingsToJson()},
            {"logical_zones", logical.saveSettingsToJson()},
            {"filtration", json::toValue(filtration.settings())},
            {"prioritizer", prioritizer.settings()},
            {"camera", json::toValue(cameraSettings())},
            {"general", json::toValue(device().settings().general())},
            {"alarm", json::toValue(alarms.settings())},
        };
    }

    ServiceSettingsDiffList compare(const QJsonObject& reply) { return detector.detectDifferences(device(), reply); }

    PeerServices peers;
    oculon::BackendClient client {peers.registry.get()};
    oculon::BlankZoneStorage blank {peers.dir.filePath("blank.json")};
    oculon::LogicalZoneStorage logical {peers.dir.filePath("logical.json")};
    LogicalZonesHelper zones {&logical, &client};
    FilterHelper filtration {&client, peers.dir.filePath("filtration.json")};
    PrioritizerHelper prioritizer {&client, &zones, peers.dir.filePath("prioritizer.json")};
    AlarmSettingsHelper alarms {&client, orvexcore::AlarmSettings {0.5, 0.8}};
    ComparingDetector detector {peers.registry.get(), &client, &blank, &logical, &filtration, &prioritizer, &alarms};
    oculon::ClientSettingsUpdater clientUpdater {peers.registry.get(), &blank,       &logical,
                                                 &filtration,          &prioritizer, &alarms};
    oculon::ServiceSettingsUpdater serviceUpdater {
        peers.registry.get(), &client, &client, &client, &client, &blank, &logical, &filtration, &prioritizer};
};

TEST_F(SettingsSyncTest, ComparisonTable)
{
    struct Case
    {
        const char* name;
        std::function<QJsonObject(QJsonObject)> reply;
        QStringList expected;
        QStringList warnings;
    };
    const auto set = [](const QString& key, const QJsonValue& value) {
        return [key, value](QJsonObject reply) {
            if (value.isUndefined())
                reply.remove(key);
            else
                reply.insert(key, value);
            return reply;
        };
    };
    const QJsonValue absent = QJsonValue(QJsonValue::Undefined);
    const QJsonObject otherZones {{"zones", QJsonArray {}}, {"extra", 1}};
    const auto port = [](QJsonObject reply) {
        return sub(reply, "camera", "address", QJsonObject {{"host", "127.0.0.1"}, {"port", 8554}});
    };
    const auto azimuth = [](QJsonObject reply) {
        return sub(reply, "camera", "position", json::toValue(oculon::RadarPosition {QGeoCoordinate(0, 0, 0), 90}));
    };
    const auto connection = [](QJsonObject reply) { return sub(reply, "camera", "connection_on", true); };
    const QJsonObject alarmHigh {{"medium", 0.5}, {"high", 0.9}};
    const std::vector<Case> cases {
        {"matching", [](QJsonObject r) { return r; }, {}, {}},
        {"classifier", set("classifier", QJsonObject {{"threshold", 3}}), {"classifier"}, {}},
        {"classifier absent", set("classifier", absent), {}, {}},
        {"classifier array", set("classifier", QJsonArray {1}), {}, {}},
        {"blank zones", set("blank_zones", otherZones), {"blank_zones"}, {}},
        {"blank zones absent", set("blank_zones", absent), {}, {}},
        {"blank zones string", set("blank_zones", "zones"), {}, {}},
        {"logical zones", set("logical_zones", otherZones), {"logical_zones"}, {}},
        {"logical zones absent", set("logical_zones", absent), {}, {}},
        {"filtration", [](QJsonObject r) { return sub(r, "filtration", "min_measures_count", 9); }, {"filtration"}, {}},
        {"filtration incomplete",
         [](QJsonObject r) { return sub(r, "filtration", "min_measures_count", QJsonValue::Undefined); },
         {},
         {"Unable to detect filtration differences: "}},
        {"prioritizer", set("prioritizer", QJsonObject {{"weight", 1}}), {"prioritizer"}, {}},
        {"prioritizer absent", set("prioritizer", absent), {}, {}},
        {"camera port", port, {"camera.address"}, {}},
        {"camera azimuth", azimuth, {"camera.position"}, {}},
        {"camera connection", connection, {"camera.connection_on"}, {}},
        {"camera all three",
         [=](QJsonObject r) { return connection(azimuth(port(r))); },
         {"camera.address", "camera.position", "camera.connection_on"},
         {}},
        {"camera without id",
         [=](QJsonObject r) { return sub(port(r), "camera", "id", QJsonValue::Undefined); },
         {},
         {"Unable to read camera from json: "}},
        {"general state", [](QJsonObject r) { return sub(r, "general", "state", "OFF"); }, {"general.state"}, {}},
        {"general other id", [](QJsonObject r) { return sub(r, "general", "id", "other"); }, {}, {}},
        {"alarm high", set("alarm", alarmHigh), {"alarm"}, {}},
        {"alarm absent", set("alarm", absent), {}, {"Unable to read alarm from json: "}},
        {"all ten",
         [=](QJsonObject r) {
             r = connection(azimuth(port(r)));
             r = sub(r, "filtration", "min_measures_count", 9);
             r = sub(r, "general", "state", "OFF");
             r.insert("classifier", QJsonObject {{"threshold", 3}});
             r.insert("blank_zones", otherZones);
             r.insert("logical_zones", otherZones);
             r.insert("prioritizer", QJsonObject {{"weight", 1}});
             r.insert("alarm", alarmHigh);
             return r;
         },
         {"classifier", "blank_zones", "logical_zones", "filtration", "prioritizer", "camera.address",
          "camera.position", "camera.connection_on", "general.state", "alarm"},
         {}},
        // A service that reports nothing wipes nothing.
        {"empty reply",
         [](QJsonObject) { return QJsonObject(); },
         {},
         {"Unable to detect filtration differences: ", "Unable to read camera from json: ",
          "Unable to read general from json: ", "Unable to read alarm from json: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log(SeverityLevel::Warning);
        const QJsonObject reply = c.reply(matching());
        const ServiceSettingsDiffList list = compare(reply);
        EXPECT_EQ(paths(list), c.expected);
        for (const auto& entry : list) {
            const QString path = entry.path.join('.');
            EXPECT_EQ(entry.target, Target::Client) << path.toStdString();
            EXPECT_EQ(entry.editable, path != "camera.address") << path.toStdString();
            EXPECT_EQ(std::type_index(entry.serviceValue.type()), carriedTypes.at(path)) << path.toStdString();
        }
        const auto warnings = log.messages(SeverityLevel::Warning);
        ASSERT_EQ(warnings.size(), size_t(c.warnings.size())) << ::testing::PrintToString(warnings);
        for (int i = 0; i < c.warnings.size(); ++i)
            EXPECT_EQ(warnings[i].rfind(c.warnings[i].toStdString(), 0), 0u) << warnings[i];
    }
}

TEST_F(SettingsSyncTest, ComparisonCarriesTheServiceValues)
{
    QJsonObject reply = matching();
    reply.insert("alarm", QJsonObject {{"medium", 0.5}, {"high", 0.9}});
    reply = sub(reply, "camera", "address", QJsonObject {{"host", "127.0.0.1"}, {"port", 8554}});
    reply = sub(reply, "general", "state", "OFF");
    const ServiceSettingsDiffList list = compare(reply);
    ASSERT_EQ(paths(list), QStringList({"camera.address", "general.state", "alarm"}));
    EXPECT_EQ(std::any_cast<orvexcore::NetworkAddress>(list[0].serviceValue),
              (orvexcore::NetworkAddress {"127.0.0.1", 8554}));
    EXPECT_EQ(std::any_cast<orvexcore::DeviceState::Value>(list[1].serviceValue), orvexcore::DeviceState::OFF);
    const auto alarm = std::any_cast<orvexcore::AlarmSettings>(list[2].serviceValue);
    EXPECT_EQ(alarm.mediumThreshold, 0.5);
    EXPECT_EQ(alarm.highThreshold, 0.9);

    // An explicit empty classifier is still compared with the client's parameters.
    device().radar().setupClassifier(QJsonObject {{"threshold", 2}});
    reply = matching();
    reply.insert("classifier", QJsonObject());
    const ServiceSettingsDiffList cleared = compare(reply);
    ASSERT_EQ(paths(cleared), QStringList({"classifier"}));
    EXPECT_EQ(std::any_cast<QJsonObject>(cleared[0].serviceValue), QJsonObject());
}

TEST(SafeFromJsonTest, ReadsOrWarns)
{
    LogCapture log(SeverityLevel::Warning);
    EXPECT_FALSE(orvexcore::safeFromJson<orvexcore::AlarmSettings>("alarm", QJsonValue(3)).has_value());
    const auto warnings = log.messages(SeverityLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Unable to read alarm from json: ", 0), 0u) << warnings[0];
    EXPECT_GT(warnings[0].size(), std::string("Unable to read alarm from json: ").size());

    log.clear();
    const auto alarm
        = orvexcore::safeFromJson<orvexcore::AlarmSettings>("alarm", QJsonObject {{"medium", 0.25}, {"high", 0.75}});
    ASSERT_TRUE(alarm.has_value());
    EXPECT_EQ(alarm->mediumThreshold, 0.25);
    EXPECT_EQ(alarm->highThreshold, 0.75);
    const auto general = orvexcore::safeFromJson<orvexcore::DeviceGeneralSettings>(
        "general", QJsonObject {{"state", "OFF"}, {"id", "d1"}});
    ASSERT_TRUE(general.has_value());
    EXPECT_EQ(general->state, orvexcore::DeviceState::OFF);
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(SettingsSyncTest, ClientUpdaterAppliesEveryRow)
{
    const orvexcore::NetworkAddress address {"127.0.0.9", 8554};
    const oculon::RadarPosition position {QGeoCoordinate(55.5, 37.5, 120), 45};
    orvexcore::FiltrationSettings filtrationSettings = filtration.settings();
    filtrationSettings.minMeasuresCount = 7;
    const orvexcore::DeviceGeneralSettings before = device().settings().general();
    const orvexcore::CameraSettings cameraBefore = device().settings().camera();
    QSignalSpy blankChanges(&blank, &oculon::GeoZoneProvider::zonesChanged);
    LogCapture log(SeverityLevel::Debug);

    ServiceSettingsDiff address_ = difference({"camera", "address"}, address);
    address_.editable = false;
    clientUpdater.updateSettings(
        peers.ids.front(),
        {address_, difference({"camera", "position"}, position), difference({"camera", "connection_on"}, true),
         difference({"classifier", "ignored"}, QJsonObject {{"threshold", 3}}),
         difference({"blank_zones"}, QJsonObject {{"zones", QJsonArray {}}}),
         difference({"filtration"}, filtrationSettings), difference({"prioritizer"}, QJsonObject {{"weight", 2}}),
         difference({"general", "state"}, orvexcore::DeviceState::OFF),
         difference({"alarm"}, orvexcore::AlarmSettings {0.1, 0.9}), difference({"radar", "extrapol_time"}, 5u),
         difference({"radar", "position"}, position), difference({"radar", "player_source"}, QString("ignored")),
         difference({"radar"}, true), difference({"prioritizer"}, QJsonObject {{"weight", 1}}, Target::Service),
         difference({}, true)});

    auto& camera = static_cast<orvexcore::ConnectionControl&>(device().camera());
    EXPECT_EQ(camera.address(), address);
    EXPECT_TRUE(camera.connected());
    const orvexcore::CameraSettings cameraAfter = device().settings().camera();
    EXPECT_EQ(cameraAfter.position, position);
    EXPECT_EQ(cameraAfter.model, cameraBefore.model);
    EXPECT_EQ(cameraAfter.address, cameraBefore.address);
    EXPECT_EQ(device().radar().classifier(), (QJsonObject {{"threshold", 3}}));
    EXPECT_EQ(blankChanges.count(), 1);
    EXPECT_EQ(filtration.settings().minMeasuresCount, 7);
    EXPECT_EQ(prioritizer.settings(), (QJsonObject {{"weight", 2}}));
    EXPECT_EQ(device().settings().general().state, orvexcore::DeviceState::OFF);
    EXPECT_EQ(device().settings().general().id, before.id);
    EXPECT_EQ(alarms.settings(), (orvexcore::AlarmSettings {0.1, 0.9}));
    EXPECT_EQ(device().radar().extrapolTime(), 5u);
    EXPECT_EQ(device().radar().position(), position);

    const auto lines = log.messages(SeverityLevel::Debug);
    const std::string name = "Device Radar A";
    EXPECT_NE(std::find(lines.begin(), lines.end(), name + " synchronize client settings with service settings"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), name + " synchronize camera.address"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), name + " synchronize radar.player_source"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), name + " client settings are synchronized with service settings"),
              lines.end());
    EXPECT_TRUE(log.messages(SeverityLevel::Error).empty());
}

TEST_F(SettingsSyncTest, ClientUpdaterFailures)
{
    LogCapture log(SeverityLevel::Warning);
    // An unknown device, even with nothing to apply.
    clientUpdater.updateSettings("nobody", {});
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string> {"Failed to update client settings: device nobody not found"});

    // An unreadable zone list keeps the old one; the list goes on.
    log.clear();
    const oculon::SharedGeoZones zonesBefore = blank.zones();
    clientUpdater.updateSettings(peers.ids.front(),
                                 {difference({"blank_zones"}, QJsonObject {{"zones", 5}}),
                                  difference({"logical_zones"}, QString("not an object")),
                                  difference({"alarm"}, orvexcore::AlarmSettings {0.2, 0.4})});
    EXPECT_EQ(blank.zones(), zonesBefore);
    const auto warnings = log.messages(SeverityLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind("Unable to set client 'blank zones' setting: ", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("Unable to set client 'logical zones' setting: ", 0), 0u) << warnings[1];
    EXPECT_EQ(alarms.settings(), (orvexcore::AlarmSettings {0.2, 0.4}));

    // A wrongly typed value ends the list in start-up's handler, which logs it with the device id.
    log.clear();
    oculon::applySettingsDifferences(
        peers.ids.front(),
        {difference({"radar", "extrapol_time"}, 5), difference({"alarm"}, orvexcore::AlarmSettings {0.3, 0.6})},
        serviceUpdater, clientUpdater);
    const auto errors = log.messages(SeverityLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Failed to synchronize settings of device " + peers.ids.front().toStdString() + ": ", 0),
              0u)
        << errors[0];
    EXPECT_EQ(alarms.settings(), (orvexcore::AlarmSettings {0.2, 0.4}));
}

class SettingsSyncPeersTest : public SettingsSyncTest
{
protected:
    SettingsSyncPeersTest()
        : SettingsSyncTest(2)
    { }
};

TEST_F(SettingsSyncPeersTest, ServiceUpdaterSendsTheClientsValues)
{
    // A third service whose device never connects.
    FakeDeviceOptions options;
    options.address = loopback::settingsSync.address(2);
    FakeDevice idle(options);
    idle.acceptCredentials("admin", "");
    for (const char* route : {"device/setup_blank_zones", "device/setup_classifier", "device/switch_on"})
        idle.addRoute(http::HttpMethod::POST, route);
    idle.start();
    orvexcore::Device offline("Idle", Model::TQ_210, idle.httpSettings());
    const QString offlineId = offline.id();
    peers.registry->insert(std::move(offline));
    ASSERT_TRUE(peers.ready());

    filtration.setup([this] {
        auto settings = filtration.settings();
        settings.minMeasuresCount = 6;
        return settings;
    }());
    prioritizer.setup(QJsonObject {{"weight", 4}});
    device().radar().setupClassifier(QJsonObject {{"threshold", 5}});
    ASSERT_TRUE(QTest::qWaitFor([this] { return peers.services[0]->arrivals("device/setup_classifier") == 1; }, 20000));
    const orvexcore::NetworkAddress cameraAddress
        = static_cast<orvexcore::ConnectionControl&>(device().camera()).address();

    LogCapture log(SeverityLevel::Debug);
    serviceUpdater.updateSettings(
        peers.ids.front(),
        {difference({"blank_zones"}, QJsonObject(), Target::Service),
         difference({"logical_zones"}, QJsonObject(), Target::Service), difference({"filtration"}, 0, Target::Service),
         difference({"prioritizer"}, 0, Target::Service), difference({"classifier"}, 0, Target::Service),
         difference({"camera", "address"}, 0, Target::Service), difference({"camera", "position"}, 0, Target::Service),
         difference({"general", "state"}, 0, Target::Service), difference({"alarm"}, 0, Target::Service),
         difference({"Camera", "address"}, 0, Target::Service), difference({"prioritizer"}, 0, Target::Client)});

    FakeDevice& first = *peers.services[0];
    FakeDevice& second = *peers.services[1];
    // Every body checked below, counted once recorded: a service counts a request on arrival and
    // records its body only later, and two workers per client send one device's requests in
    // either order.
    const std::vector<std::tuple<FakeDevice*, const char*, int>> expected {
        {&first, "device/switch_on", 1},           {&first, "device/setup_classifier", 2},
        {&first, "camera/set_address", 1},         {&first, "device/setup_blank_zones", 1},
        {&first, "device/setup_logical_zones", 1}, {&first, "device/setup_filtration", 1},
        {&first, "device/setup_prioritizer", 1},   {&second, "device/setup_blank_zones", 1},
        {&second, "device/setup_logical_zones", 1}, {&second, "device/setup_filtration", 1},
        {&second, "device/setup_prioritizer", 1}};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(expected.begin(), expected.end(), [](const auto& entry) {
                const auto& [service, route, count] = entry;
                return service->requests(route).size() >= count;
            });
        },
        20000));
    for (FakeDevice* service : {&first, &second}) {
        EXPECT_EQ(service->requests("device/setup_blank_zones"), (QList<QJsonObject> {blank.saveSettingsToJson()}));
        EXPECT_EQ(service->requests("device/setup_logical_zones"), (QList<QJsonObject> {logical.saveSettingsToJson()}));
        EXPECT_EQ(service->requests("device/setup_filtration"),
                  (QList<QJsonObject> {QJsonObject {{"filtration", json::toValue(filtration.settings())}}}));
        EXPECT_EQ(service->requests("device/setup_prioritizer"), (QList<QJsonObject> {QJsonObject {{"weight", 4}}}));
    }
    EXPECT_EQ(first.requests("device/setup_classifier").last(),
              (QJsonObject {{"classifier", QJsonObject {{"threshold", 5}}}}));
    EXPECT_EQ(first.requests("camera/set_address"),
              (QList<QJsonObject> {QJsonObject {{"address", json::toValue(cameraAddress)}}}));
    EXPECT_EQ(first.requests("device/switch_on"), (QList<QJsonObject> {QJsonObject()}));
    QTest::qWait(200);
    EXPECT_EQ(second.arrivals("device/setup_classifier"), 0);
    EXPECT_EQ(second.arrivals("device/switch_on"), 0);
    EXPECT_EQ(second.arrivals("camera/set_address"), 0);
    EXPECT_EQ(second.arrivals("device/set_alarm_settings"), 0);
    for (const char* route : {"device/setup_blank_zones", "device/setup_classifier", "device/switch_on"})
        EXPECT_EQ(idle.arrivals(route), 0) << route;

    const auto lines = log.messages(SeverityLevel::Debug);
    const std::string name = "Device Device 0";
    EXPECT_NE(std::find(lines.begin(), lines.end(), name + " synchronize service settings with client settings"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), name + " synchronize alarm"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), name + " service settings are synchronized with client settings"),
              lines.end());

    // Nothing aimed at the service: nothing logged, nothing sent; an unknown device is reported.
    log.clear();
    serviceUpdater.updateSettings(peers.ids.front(), {difference({"blank_zones"}, QJsonObject())});
    serviceUpdater.updateSettings("nobody", {});
    EXPECT_EQ(log.messages(), std::vector<std::string> {"Failed to update service settings: device nobody not found"});
}

} // namespace zelttest
