// The radar client of real devices against fake device services on 127.0.0.100 to 127.0.0.109.
#include "../DeviceClientFixture.h"

#include <LoopbackBlocks.h>

#include <core/radar/ApiClientRadar.h>
#include <core/radar/RadarProbeSyncState.h>

#include <json/JsonComposer>
#include <qt/MetaEnum>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <type_traits>

namespace zelttest {

using orvexcore::RadarTelemetrySignals;
using orvexcore::SynchronizationState;
using SeverityLevel = appkit::logger::SeverityLevel;

namespace {

QString text(bool value)
{
    return value ? "true" : "false";
}

QString text(unsigned int value)
{
    return QString::number(value);
}

QString text(double value)
{
    return QString::number(value);
}

QString text(const QString& value)
{
    return value;
}

QString text(const orvexcore::NetworkAddress& address)
{
    return address.host + ":" + QString::number(address.port);
}

QString text(const oculon::RadarPosition& position)
{
    return QString("%1,%2@%3").arg(position.coord.latitude()).arg(position.coord.longitude()).arg(position.azimuth);
}

QString text(const oculon::RadarWorkzone& workzone)
{
    return "sector " + QString::number(workzone.startSector);
}

QString text(const orvexcore::RadarSettings&)
{
    return "settings";
}

QString text(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString text(const orvexcore::JammerData& data)
{
    return QString::number(data.levels[0]);
}

QString text(const ProtoFormats::SignalParams::HwStatus&)
{
    return "record";
}

QString text(const ProtoFormats::SignalParams::DeviceStatus& status)
{
    return "work mode " + QString::number(status.workMode);
}

QString text(const ProtoFormats::AllZonesClutterLevel&)
{
    return "record";
}

template<typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
QString text(E value)
{
    return qt::metaEnumToString(value);
}

template<typename T>
QString text(const std::optional<T>& value)
{
    return value ? text(*value) : QString("none");
}

/// Records each emission of \a signal as "<name> <argument>".
template<typename Holder, typename... Args>
void record(QStringList& events, const Holder* holder, void (Holder::*signal)(Args...), const QString& name)
{
    QObject::connect(holder, signal, [&events, name](Args... args) {
        QStringList parts {name};
        (parts << ... << text(std::decay_t<Args>(args)));
        events << parts.join(' ');
    });
}

} // namespace

/// A radar client of a real device whose service runs the fake radar model.
class RadarClientTest : public DeviceClientFixture
{
protected:
    RadarClientTest() { resultArea = "radar/"; }

    orvexcore::Radar& startRadar(int addressIndex, bool waitReady = true)
    {
        createService(loopback::radarApi.address(addressIndex));
        startDevice(waitReady);
        recordRadar();
        return radar();
    }

    orvexcore::Radar& radar() { return device->radar(); }
    orvexcore::RadarProbeSyncState& states() { return dynamic_cast<orvexcore::RadarProbeSyncState&>(radar()); }

    static QJsonObject snapshot() { return DeviceClientFixture::radarSnapshot(); }

    void recordRadar()
    {
        using namespace orvexcore;
        auto& r = radar();
        record(events, r.connectionSignals().get(), &ConnectionSignals::addressChanged, "address");
        record(events, r.connectionSignals().get(), &ConnectionSignals::connectedChanged, "connected");
        record(events, r.connectionSignals().get(), &ConnectionSignals::connectionStateChanged, "unit");
        record(events, r.positionSignals().get(), &RadarPositionSignals::positionChanged, "position");
        record(events, r.physicalZonesSignals().get(), &RadarPhysicalZonesSignals::workzoneChanged, "workzone");
        const auto* general = r.generalSignals().get();
        record(events, general, &RadarGeneralSignals::monitoringModeChanged, "monitoring");
        record(events, general, &RadarGeneralSignals::classifierChanged, "classifier");
        record(events, general, &RadarGeneralSignals::modelChanged, "model");
        record(events, general, &RadarGeneralSignals::idChanged, "id");
        record(events, general, &RadarGeneralSignals::settingsChanged, "settings");
        const auto* probe = r.probeSignals().get();
        record(events, probe, &RadarProbeSignals::powerOnChanged, "powerOn");
        record(events, probe, &RadarProbeSignals::frequencyChanged, "frequency");
        record(events, probe, &RadarProbeSignals::sensitivityChanged, "sensitivity");
        record(events, probe, &RadarProbeSignals::extrapolTimeChanged, "extrapolTime");
        record(events, probe, &RadarProbeSignals::thresholdControlChanged, "thresholdControl");
        record(events, probe, &RadarProbeSignals::amplitudeThresholdChanged, "amplitudeThreshold");
        record(events, probe, &RadarProbeSignals::velocityThresholdChanged, "velocityThreshold");
        const auto* sync = states().probeSyncSignals().get();
        record(events, sync, &RadarProbeSyncSignals::powerOnStateChanged, "powerOnState");
        record(events, sync, &RadarProbeSyncSignals::frequencyStateChanged, "frequencyState");
        record(events, sync, &RadarProbeSyncSignals::sensitivityStateChanged, "sensitivityState");
        record(events, sync, &RadarProbeSyncSignals::extrapolTimeStateChanged, "extrapolTimeState");
        record(events, sync, &RadarProbeSyncSignals::thresholdControlStateChanged, "thresholdControlState");
        record(events, sync, &RadarProbeSyncSignals::amplitudeThresholdStateChanged, "amplitudeThresholdState");
        record(events, sync, &RadarProbeSyncSignals::velocityThresholdStateChanged, "velocityThresholdState");
        record(events, r.jammerSignals().get(), &RadarJammerSignals::jammerDataChanged, "jammer");
        const auto* t = r.telemetrySignals().get();
        record(events, t, &RadarTelemetrySignals::modeChanged, "t.mode");
        record(events, t, &RadarTelemetrySignals::frequencyChanged, "t.frequency");
        record(events, t, &RadarTelemetrySignals::sensitivityChanged, "t.sensitivity");
        record(events, t, &RadarTelemetrySignals::extrapolTimeChanged, "t.extrapolTime");
        record(events, t, &RadarTelemetrySignals::thresholdControlChanged, "t.thresholdControl");
        record(events, t, &RadarTelemetrySignals::amplitudeThresholdChanged, "t.amplitudeThreshold");
        record(events, t, &RadarTelemetrySignals::velocityThresholdChanged, "t.velocityThreshold");
        record(events, t, &RadarTelemetrySignals::cpuLoadChanged, "t.cpuLoad");
        record(events, t, &RadarTelemetrySignals::temperatureChanged, "t.temperature");
        record(events, t, &RadarTelemetrySignals::hardwareStatusChanged, "t.hardwareStatus");
        record(events, t, &RadarTelemetrySignals::deviceStatusChanged, "t.deviceStatus");
        record(events, t, &RadarTelemetrySignals::clutterLevelsChanged, "t.clutterLevels");
        record(events, t, &RadarTelemetrySignals::conditionChanged, "t.condition");
        record(events, t, &RadarTelemetrySignals::temperatureConditionChanged, "t.temperatureCondition");
        record(events, t, &RadarTelemetrySignals::hardwareConditionChanged, "t.hardwareCondition");
        record(events, t, &RadarTelemetrySignals::clutterConditionChanged, "t.clutterCondition");
    }

    /// Pushes a topic and waits until the client has handled it.
    void push(const QString& topic, const QJsonValue& data)
    {
        fakeRadar->pushTopic(topic, data);
        flush();
    }

    void pushTelemetry(const QString& tag, const QJsonValue& value)
    {
        fakeRadar->pushTelemetry(tag, value);
        flush();
    }

    /// Waits until every message pushed so far has been handled: the service's messages arrive
    /// in order, so a jammer scan pushed last is the last one handled. Its event is taken out.
    void flush()
    {
        QJsonArray levels;
        for (int i = 0; i < 16; ++i)
            levels.append(-1);
        fakeRadar->pushTopic("radar/jammer_data", QJsonObject {{"levels", levels}});
        ASSERT_TRUE(waitFor([&] { return events.contains("jammer -1"); }));
        events.removeAll("jammer -1");
    }

    /// The radar unit connects to its service: the client asks for the telemetry.
    void connectUnit()
    {
        const int asked = service->arrivals("radar/get_telemetry");
        fakeRadar->setUnitState("CONNECTED");
        ASSERT_TRUE(waitArrivals("radar/get_telemetry", asked + 1));
        ASSERT_TRUE(waitResults("radar/get_telemetry", 1));
    }

    /// The seven probe states' signals, in field order, all to \a state.
    static QStringList allStates(const QString& state)
    {
        QStringList result;
        for (const char* name : {"powerOnState", "frequencyState", "sensitivityState", "extrapolTimeState",
                                 "thresholdControlState", "amplitudeThresholdState", "velocityThresholdState"})
            result << QString(name) + " " + state;
        return result;
    }
};

TEST_F(RadarClientTest, EachConnectionFetchesTheSnapshotAndTheUnitStateAfterTheLogin)
{
    // The login answers late: the fetches wait for the token instead of racing it.
    FakeDevice& fake = createService(loopback::radarApi.address(0));
    fake.setFault("login", FakeFault::Delay, std::chrono::milliseconds(1500));
    startDevice(false);
    recordRadar();
    ASSERT_TRUE(waitFor([&] { return fake.webSocketPeers() == 1; }));
    ASSERT_TRUE(waitResults("radar/get_settings", 1));
    ASSERT_TRUE(waitResults("radar/get_connection_state", 1));
    settle();

    // The two answers come in either order; the unit's state repeats the stored one. The
    // snapshot's values are all there is while the unit is not connected.
    const QString unitResult = "result radar/get_connection_state SUCCESS";
    QStringList seen = takeEvents();
    EXPECT_EQ(seen.removeAll(unitResult), 1);
    EXPECT_EQ(seen,
              allStates("SYNCHRONIZED") + QStringList({"settings settings", "result radar/get_settings SUCCESS"}));
    EXPECT_TRUE(takeWarnings().empty());

    // The unit connects: its telemetry is asked for once.
    connectUnit();
    EXPECT_EQ(takeEvents(), QStringList({"unit CONNECTED", "result radar/get_telemetry SUCCESS"}));

    // Leaving and entering CONNECTED resets the states; the new connection fetches again, and the
    // kept unit state asks for no telemetry.
    disconnectDevice();
    reconnectDevice();
    ASSERT_TRUE(waitResults("radar/get_settings", 1));
    ASSERT_TRUE(waitResults("radar/get_connection_state", 1));
    settle();
    seen = takeEvents();
    EXPECT_EQ(seen.removeAll(unitResult), 1);
    EXPECT_EQ(seen,
              allStates("UNKNOWN") + allStates("WAIT_CONFIRM")
                  + QStringList({"settings settings", "result radar/get_settings SUCCESS"}));
    EXPECT_EQ(fake.arrivals("radar/get_settings"), 2);
    EXPECT_EQ(fake.arrivals("radar/get_telemetry"), 1);
    EXPECT_EQ(fake.loginCount(), 1);
}

TEST_F(RadarClientTest, RequestsLeaveOnlyWhileConnectedAndRefusalsTakeTheValueBack)
{
    startRadar(1);
    takeEvents();
    takeWarnings();

    // An unchanged value is posted all the same; a success changes nothing.
    radar().setConnected(false);
    ASSERT_TRUE(waitResults("radar/set_try_to_connect", 1));
    EXPECT_EQ(takeEvents(), QStringList({"result radar/set_try_to_connect SUCCESS"}));
    EXPECT_EQ(service->requests("radar/set_try_to_connect").value(0), QJsonObject({{"connected", false}}));

    // The refusal table, on a probe setting and on a plain one: 401, 403 and 500 (also a reply
    // that is not JSON) take the value back, any other failure keeps it; an empty 200 succeeds.
    struct Row
    {
        FakeFault fault;
        int status;
        bool takenBack;
        const char* result;
    };
    const Row rows[] = {
        {FakeFault::Forbidden, 0, true, "NOT_PERMITTED"}, {FakeFault::ServerError, 0, true, "UNKNOWN"},
        {FakeFault::NonJsonBody, 0, true, "UNKNOWN"},     {FakeFault::Status, 400, false, "UNKNOWN"},
        {FakeFault::Status, 404, false, "UNKNOWN"},       {FakeFault::DropConnection, 0, false, "UNKNOWN"},
        {FakeFault::EmptyBody, 0, false, "SUCCESS"},      {FakeFault::Status, 401, true, "UNAUTHORIZED"},
    };
    int sent = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status ? row.status : int(row.fault));
        // The service's probe message puts the setting back to FREQ_5640 and SYNCHRONIZED.
        service->push(
            QJsonObject {{"type", "radar/probe_parameter_data"}, {"tag", "frequency"}, {"data", "FREQ_5640"}});
        flush();
        takeEvents();
        takeWarnings();

        service->setNextFault("radar/set_frequency", row.fault, std::chrono::milliseconds(0), row.status);
        radar().setFrequency(Frequency::FREQ_5658);
        ASSERT_TRUE(waitResults("radar/set_frequency", 1));
        ASSERT_TRUE(waitArrivals("radar/set_frequency", ++sent));
        QStringList expected {"frequency FREQ_5658"};
        if (row.takenBack)
            expected << "frequency FREQ_5640"
                     << "frequencyState NOT_PERMITTED";
        expected << QString("result radar/set_frequency ") + row.result;
        QStringList events = takeEvents();
        if (row.status == 401) {
            // The refused token brings a new login by itself, after which the radar reads its
            // state again: those events follow the refusal's.
            ASSERT_TRUE(waitFor([&] {
                events << takeEvents();
                return events.contains("result radar/get_settings SUCCESS");
            }));
            EXPECT_EQ(device->authentication().state(), orvexcore::DeviceAuthenticationState::SUCCESS);
            flush();
            takeEvents();
            events = events.mid(0, expected.size());
        }
        EXPECT_EQ(events, expected);
        EXPECT_EQ(radar().frequency(), row.takenBack ? Frequency::FREQ_5640 : Frequency::FREQ_5658);
        const auto warnings = takeWarnings();
        if (row.fault == FakeFault::EmptyBody) {
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0].rfind("radar/set_frequency failed: ", 0), 0u) << warnings[0];
        }
        if (row.fault == FakeFault::Forbidden)
            EXPECT_EQ(warnings.at(0), "radar/set_frequency failed: Operation not permitted (403)");
        if (row.status == 404)
            EXPECT_EQ(warnings.at(0), "radar/set_frequency failed: Fake status 404 (404)");
    }
    radar().setFrequency(Frequency::FREQ_5676);
    ASSERT_TRUE(waitArrivals("radar/set_frequency", ++sent));
    EXPECT_EQ(service->requests("radar/set_frequency"), QList<QJsonObject>({QJsonObject({{"value", "FREQ_5676"}})}));
}

TEST_F(RadarClientTest, ALateRefusalRestoresTheValueFromBeforeItsOwnCall)
{
    startRadar(2);
    takeEvents();

    // A to B is refused late, after B to C has been asked; C fails without a refusal, before or
    // after the refusal. The late refusal brings A back all the same.
    service->setNextFault("radar/set_sensitivity", FakeFault::Forbidden, std::chrono::milliseconds(600));
    service->setNextFault("radar/set_sensitivity", FakeFault::Status, std::chrono::milliseconds(0), 404);
    radar().setSensitivity(Sensitivity::LEVEL_1);
    ASSERT_TRUE(waitFor([&] { return service->arrivals("radar/set_sensitivity") == 1; }));
    radar().setSensitivity(Sensitivity::LEVEL_2);
    ASSERT_TRUE(waitResults("radar/set_sensitivity", 2));
    settle();
    QStringList seen = takeEvents();
    EXPECT_EQ(seen.filter("result ").toSet(),
              QSet<QString>({"result radar/set_sensitivity NOT_PERMITTED", "result radar/set_sensitivity UNKNOWN"}));
    EXPECT_EQ(seen.filter(QRegularExpression("^sensitivity")),
              QStringList({"sensitivity LEVEL_1", "sensitivity LEVEL_2", "sensitivity LEVEL_0",
                           "sensitivityState NOT_PERMITTED"}));

    // The switch: on, then off again; the late refusal of "on" finds the value from before it
    // in place and changes nothing.
    service->setNextFault("radar/set_try_to_connect", FakeFault::Forbidden, std::chrono::milliseconds(600));
    service->setNextFault("radar/set_try_to_connect", FakeFault::Status, std::chrono::milliseconds(0), 400);
    radar().setConnected(true);
    ASSERT_TRUE(waitFor([&] { return service->arrivals("radar/set_try_to_connect") == 1; }));
    radar().setConnected(false);
    ASSERT_TRUE(waitResults("radar/set_try_to_connect", 2));
    settle();
    seen = takeEvents();
    EXPECT_EQ(
        seen.filter("result ").toSet(),
        QSet<QString>({"result radar/set_try_to_connect NOT_PERMITTED", "result radar/set_try_to_connect UNKNOWN"}));
    EXPECT_EQ(seen.filter("connected "), QStringList({"connected true", "connected false"}));

    // While the connection is down, a change is stored and announced but neither sent, reported
    // nor logged; the next connection's snapshot brings the service's value back, with a warning.
    disconnectDevice();
    takeEvents();
    takeWarnings();
    radar().setConnected(true);
    radar().setPosition({QGeoCoordinate(55, 37, 0), 90});
    settle();
    EXPECT_EQ(takeEvents(), QStringList({"connected true", "position 55,37@90"}));
    EXPECT_EQ(service->arrivals("radar/set_position"), 0);
    EXPECT_EQ(service->arrivals("radar/set_try_to_connect"), 2);
    EXPECT_TRUE(takeWarnings().empty());
    reconnectDevice();
    EXPECT_FALSE(radar().connected());
    EXPECT_EQ(takeWarnings(),
              (std::vector<std::string> {"Device  client radar.connection_on setting is different from service setting",
                                         "Device  client radar.position setting is different from service setting"}));
}

TEST_F(RadarClientTest, SnapshotsAndTopicsApplyFieldByField)
{
    startRadar(3);
    takeEvents();
    takeWarnings();

    // A snapshot: its field signals in step order, then one settingsChanged.
    QJsonObject next = snapshot();
    next.insert("position", json::toValue(oculon::RadarPosition {QGeoCoordinate(10, 20, 0), 45}));
    next.insert("workzone", json::toValue(oculon::RadarWorkzone(DeviceType::SECTORS_360, Sector::SECTOR_1)));
    next.insert("model", "TQ_340");
    push("radar/settings_data", next);
    EXPECT_EQ(takeEvents(),
              QStringList({"model TQ_340", "position 10,20@45", "workzone sector 1", "settings settings"}));
    EXPECT_EQ(takeWarnings(),
              (std::vector<std::string> {"Device  client radar.position setting is different from service setting",
                                         "Device  client radar.workzone setting is different from service setting"}));

    // A member missing stops the snapshot there: the earlier steps stay, no settingsChanged.
    next.insert("id", "radar-7");
    next.insert("position", json::toValue(oculon::RadarPosition {QGeoCoordinate(11, 21, 0), 46}));
    next.insert("workzone", json::toValue(oculon::RadarWorkzone(DeviceType::SECTORS_360, Sector::SECTOR_0)));
    next.remove("frequency");
    push("radar/settings_data", next);
    EXPECT_EQ(takeEvents(), QStringList({"id radar-7", "position 11,21@46", "workzone sector 0"}));
    EXPECT_TRUE(log.contains("WebSocket message handling failed: "));
    log.clear();

    // Topics that are not snapshots.
    push("radar/settings_data", QJsonArray {1});
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string> {"Failed to update radar settings: invalid message format"});
    push("radar/connected_data", true);
    push("radar/connected_data", true);
    push("radar/model_data", "TQ_210");
    QJsonArray levels;
    for (int i = 0; i < 16; ++i)
        levels.append(i + 0.5);
    push("radar/jammer_data", QJsonObject {{"levels", levels}});
    push("radar/jammer_data", QJsonObject {{"levels", levels}});
    EXPECT_EQ(takeEvents(), QStringList({"connected true", "model TQ_210", "jammer 0.5", "jammer 0.5"}));
    EXPECT_EQ(
        takeWarnings(),
        std::vector<std::string> {"Device  client radar.connection_on setting is different from service setting"});

    // Malformed data changes nothing; each message is logged by the WebSocket client.
    log.clear();
    push("radar/position_data", QJsonValue());
    push("radar/connection_state_data", "Connected");
    service->push(QJsonObject {{"type", "radar/probe_parameter_data"}, {"tag", "frequency"}, {"data", "FREQ_1"}});
    service->push(QJsonObject {{"type", "radar/probe_parameter_data"}, {"tag", "Frequency"}, {"data", "FREQ_1"}});
    push("radar/jammer_data", QJsonObject {{"levels", QJsonArray {1, 2}}});
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_EQ(log.messages(SeverityLevel::Error).size(), 4u);

    // A snapshot reply that cannot be read fails its request: UNKNOWN and the line with 500;
    // the steps before the bad member stay applied.
    next.insert("id", "radar-8");
    fakeRadar->setSettings(next);
    takeWarnings();
    disconnectDevice();
    reconnectDevice();
    QStringList seen = takeEvents();
    EXPECT_TRUE(seen.contains("id radar-8"));
    EXPECT_TRUE(seen.contains("result radar/get_settings UNKNOWN"));
    EXPECT_FALSE(seen.contains("settings settings"));
    const auto warnings = takeWarnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back().rfind("radar/get_settings failed: ", 0), 0u) << warnings.back();
    EXPECT_EQ(warnings.back().substr(warnings.back().size() - 6), " (500)") << warnings.back();
}

TEST_F(RadarClientTest, SensitivityRoadThroughTheService)
{
    startRadar(4);
    EXPECT_EQ(states().sensitivityState(), SynchronizationState::SYNCHRONIZED);
    fakeRadar->setTelemetry("sensitivity", "LEVEL_0");
    connectUnit();
    fakeRadar->setConfirmDelay(std::chrono::milliseconds(200));
    takeEvents();

    // The service takes the value (WAIT_CONFIRM), the unit confirms it (CONFIRMED).
    radar().setSensitivity(Sensitivity::LEVEL_2);
    ASSERT_TRUE(waitFor([&] { return states().sensitivityState() == SynchronizationState::CONFIRMED; }));
    ASSERT_TRUE(waitResults("radar/set_sensitivity", 1));
    QStringList seen = takeEvents();
    EXPECT_EQ(seen.removeAll("result radar/set_sensitivity SUCCESS"), 1);
    EXPECT_EQ(seen,
              QStringList({"sensitivity LEVEL_2", "sensitivityState WAIT_CONFIRM", "t.sensitivity LEVEL_2",
                           "sensitivityState CONFIRMED"}));

    // The unit reports another value, then the service refuses a change.
    pushTelemetry("sensitivity", "LEVEL_1");
    service->setNextFault("radar/set_sensitivity", FakeFault::Forbidden);
    radar().setSensitivity(Sensitivity::LEVEL_3);
    ASSERT_TRUE(waitResults("radar/set_sensitivity", 1));
    EXPECT_EQ(takeEvents(),
              QStringList({"t.sensitivity LEVEL_1", "sensitivityState DIFFERENT", "sensitivity LEVEL_3",
                           "sensitivity LEVEL_2", "sensitivityState NOT_PERMITTED",
                           "result radar/set_sensitivity NOT_PERMITTED"}));

    // Power on: the unit confirms through its mode.
    radar().setPowerOn(true);
    ASSERT_TRUE(waitFor([&] { return states().powerOnState() == SynchronizationState::CONFIRMED; }));
    EXPECT_EQ(radar().telemetryData().mode, RadarMode::PROBE);
}

TEST_F(RadarClientTest, PowerOnFollowsTheRadarMode)
{
    startRadar(5);
    connectUnit();
    struct Row
    {
        const char* mode;
        SynchronizationState::Value whenOff;
        SynchronizationState::Value whenOn;
    };
    const Row rows[] = {
        {"OFF", SynchronizationState::CONFIRMED, SynchronizationState::DIFFERENT},
        {"ON", SynchronizationState::WAIT_CONFIRM, SynchronizationState::WAIT_CONFIRM},
        {"PROBE", SynchronizationState::DIFFERENT, SynchronizationState::CONFIRMED},
        {"IMITATION", SynchronizationState::UNKNOWN, SynchronizationState::UNKNOWN},
        {"SCAN", SynchronizationState::WAIT_CONFIRM, SynchronizationState::WAIT_CONFIRM},
        {"FAILURE", SynchronizationState::UNKNOWN, SynchronizationState::UNKNOWN},
        {"UNDEFINED", SynchronizationState::UNKNOWN, SynchronizationState::UNKNOWN},
    };
    for (const bool on : {false, true}) {
        auto settings = radar().settings();
        settings.powerOn = on;
        radar().setSettings(settings);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.mode) + (on ? " on" : " off"));
            // Each mode twice: a repeated mode recomputes the state from the new flag.
            pushTelemetry("mode", row.mode);
            EXPECT_EQ(states().powerOnState(), on ? row.whenOn : row.whenOff);
        }
    }
    // A mode of none leaves the state; a device status's work mode moves it (255 is no mode).
    pushTelemetry("mode", QJsonValue::Null);
    EXPECT_EQ(states().powerOnState(), SynchronizationState::UNKNOWN);
    pushTelemetry("device_status", FakeRadar::statusRecord(24, 252)); // work mode 2: PROBE
    EXPECT_EQ(states().powerOnState(), SynchronizationState::CONFIRMED);
    pushTelemetry("device_status", FakeRadar::statusRecord(24, 249)); // work mode 255
    EXPECT_EQ(states().powerOnState(), SynchronizationState::UNKNOWN);
}

TEST_F(RadarClientTest, TelemetryAnnouncesValueStatePartialAndOverallInThatOrder)
{
    startRadar(6);
    connectUnit();
    takeEvents();

    pushTelemetry("temperature", 70);
    pushTelemetry("temperature", 70);
    EXPECT_EQ(takeEvents(),
              QStringList({"t.temperature 70", "t.temperatureCondition CRITICAL", "t.condition CRITICAL"}));
    pushTelemetry("frequency", "FREQ_5658");
    EXPECT_EQ(takeEvents(), QStringList({"t.frequency FREQ_5658", "frequencyState DIFFERENT"}));
    pushTelemetry("cpu_load", 37.9);
    EXPECT_EQ(takeEvents(), QStringList({"t.cpuLoad 37"}));

    // The status records travel as Base64 of their raw bytes.
    const QString status = FakeRadar::statusRecord(24, 252);
    orvexcore::RadarTelemetryData expected;
    expected.temperature = 70;
    expected.deviceStatus = json::fromValue<ProtoFormats::SignalParams::DeviceStatus>(status);
    pushTelemetry("device_status", status);
    pushTelemetry("device_status", status);
    EXPECT_EQ(takeEvents(),
              QStringList({"t.deviceStatus work mode 2", "powerOnState DIFFERENT",
                           "t.hardwareCondition " + text(expected.hardwareCondition()),
                           "t.condition " + text(expected.condition())}));
    const QString clutter = FakeRadar::statusRecord(192);
    pushTelemetry("clutter_levels", clutter);
    pushTelemetry("clutter_levels", clutter);
    expected.clutterLevels = json::fromValue<ProtoFormats::AllZonesClutterLevel>(clutter);
    const QStringList clutterEvents {"t.clutterLevels record",
                                     "t.clutterCondition " + text(expected.clutterCondition()),
                                     "t.condition " + text(expected.condition())};
    EXPECT_EQ(takeEvents(), clutterEvents + clutterEvents);

    // A record of the wrong size and tags that are not telemetry change nothing.
    log.clear();
    pushTelemetry("hardware_status", FakeRadar::statusRecord(19));
    pushTelemetry("CPU_LOAD", 5);
    pushTelemetry("power_on", true);
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_FALSE(radar().telemetryData().hardwareStatus.has_value());
    EXPECT_EQ(log.messages(SeverityLevel::Error).size(), 1u);
    pushTelemetry("hardware_status", FakeRadar::statusRecord(20));
    EXPECT_EQ(takeEvents().value(0), "t.hardwareStatus record");

    // The unit goes: the mode and the probe values empty before the states become SYNCHRONIZED;
    // temperature and status records stay, and no condition is announced.
    pushTelemetry("mode", "SCAN");
    takeEvents();
    fakeRadar->setUnitState("DISCONNECTED");
    flush();
    EXPECT_EQ(takeEvents(),
              QStringList({"unit DISCONNECTED", "t.mode none", "t.frequency none", "powerOnState SYNCHRONIZED",
                           "frequencyState SYNCHRONIZED"}));
    EXPECT_EQ(radar().telemetryData().temperature, 70.0);
}

TEST_F(RadarClientTest, NothingReachesADestroyedClient)
{
    startRadar(7);
    // A delayed request and a queued push outlive the device.
    service->setFault("radar/set_position", FakeFault::Delay, std::chrono::milliseconds(500));
    radar().setPosition({QGeoCoordinate(1, 2, 0), 3});
    ASSERT_TRUE(waitFor([&] { return service->arrivals("radar/set_position") == 1; }));
    fakeRadar->pushTopic("radar/position_data", json::toValue(oculon::RadarPosition {QGeoCoordinate(4, 5, 0), 6}));
    takeEvents();
    device.reset();
    settle(1000);
    EXPECT_TRUE(events.isEmpty());

    // Over one connection, a client that ended leaves its topics free for the next one.
    orvexcore::DeviceConnection connection(service->httpSettings(), "standalone");
    auto first = std::make_shared<orvexcore::ApiClientRadar>(&connection, orvexcore::RadarSettings(Model::TQ_210));
    first.reset();
    EXPECT_NO_THROW(std::make_shared<orvexcore::ApiClientRadar>(&connection, orvexcore::RadarSettings(Model::TQ_210)));
}

TEST_F(RadarClientTest, ASnapshotWhoseSignalEndsTheDeviceReportsNothingAfterwards)
{
    // A slot of the snapshot's last signal removes the device, its connection and this client
    // with it, while the reply's callback is still running.
    createService(loopback::radarApi.address(8));
    startDevice(false);
    QObject::connect(radar().generalSignals().get(), &orvexcore::RadarGeneralSignals::settingsChanged,
                     [this] { device.reset(); });
    ASSERT_TRUE(waitFor([&] { return !device; }));
    settle(500);
    EXPECT_EQ(service->arrivals("radar/get_settings"), 1);
}

} // namespace zelttest
