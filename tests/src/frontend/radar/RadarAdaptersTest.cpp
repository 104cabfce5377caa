// The QML adapters of one radar over the fake radar of the tests' support.
#include "SignalLog.h"

#include <FakeRadarDevice.h>
#include <LogCapture.h>

#include <frontend/radar/RadarQml.h>

#include <QGeoCoordinate>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::SynchronizationState;

namespace {

/// A radar whose every value differs from the adapters' defaults.
std::shared_ptr<FakeRadarDevice> preparedRadar()
{
    auto radar = std::make_shared<FakeRadarDevice>();
    radar->connectedValue = true;
    radar->connectionStateValue = orvexcore::ConnectionState::CONNECTED;
    radar->positionValue = {QGeoCoordinate(55.5, 37.25), 120};
    radar->modelValue = Model::TQ_340;
    radar->monitoringModeValue = true;
    radar->classifierValue = QJsonObject {{"name", "night"}};
    radar->powerOnValue = true;
    radar->frequencyValue = Frequency::FREQ_5694;
    radar->sensitivityValue = Sensitivity::LEVEL_2;
    radar->extrapolTimeValue = 7;
    radar->thresholdControlValue = ThresholdControl::MANUAL;
    radar->amplitudeThresholdValue = 11;
    radar->velocityThresholdValue = 13;
    radar->frequencyStateValue = SynchronizationState::CONFIRMED;
    radar->powerOnStateValue = SynchronizationState::DIFFERENT;
    oculon::RadarWorkzone workzone(DeviceType::SECTORS_180, Sector::SECTOR_2);
    auto& zone = workzone.sectors[3].zones[1];
    zone.enabled = true;
    zone.azimuthMin = -20;
    zone.azimuthMax = 20;
    zone.radiusMin = 10;
    zone.radiusMax = 300.5;
    radar->workzoneValue = workzone;
    return radar;
}

/// One write of an adapter and the text it logs when the radar is gone.
struct Write
{
    std::function<void(QObject&)> write;
    std::string failure;
};

std::function<void(QObject&)> setProperty(const char* name, const QVariant& value)
{
    return [name, value](QObject& adapter) { adapter.setProperty(name, value); };
}

/// How one adapter kind follows the pattern: what it reads from the prepared radar, what an
/// expired reference leaves (each a list of "property=value"), how the radar repeats a cached
/// value and what the adapter then says, and its writes.
struct AdapterRow
{
    const char* name;
    std::function<std::unique_ptr<QObject>(std::weak_ptr<FakeRadarDevice>)> make;
    QStringList current;
    QStringList unconnected;
    std::function<void(FakeRadarDevice&)> repeat;
    QStringList repeated;
    std::vector<Write> writes;
};

QStringList names(const QStringList& values)
{
    QStringList result;
    for (const QString& value : values)
        result << value.section('=', 0, 0);
    return result;
}

std::vector<AdapterRow> adapterRows()
{
    using namespace oculon;
    const auto sync = [](SynchronizationState::Value value) { return QString::number(int(value)); };
    return {
        {"connection",
         [](std::weak_ptr<FakeRadarDevice> radar) {
             return std::make_unique<ConnectionControlQml>(std::weak_ptr<orvexcore::ConnectionControl>(radar.lock()),
                                                           nullptr);
         },
         {"address={host:10.0.0.7,port:7000}", "connected=true", "connectionState=2"},
         {"address={}", "connected=false", "connectionState=0"},
         [](FakeRadarDevice& radar) { emit radar.connectionHolder->addressChanged(radar.addressValue); },
         {"address={host:10.0.0.7,port:7000}"},
         {{setProperty("connected", false), "Failed to set connected for deleted radar"}}},
        {"position",
         [](std::weak_ptr<FakeRadarDevice> radar) {
             return std::make_unique<RadarPositionControlQml>(
                 std::weak_ptr<orvexcore::RadarPositionControl>(radar.lock()), nullptr);
         },
         {"coord=55.5,37.25", "azimuth=120"},
         {"coord=invalid", "azimuth=0"},
         [](FakeRadarDevice& radar) { emit radar.positionHolder->positionChanged(radar.positionValue); },
         {"coord=55.5,37.25", "azimuth=120"},
         {{setProperty("coord", QVariant::fromValue(QGeoCoordinate(1, 2))),
           "Failed to set coordinate for deleted radar"},
          {setProperty("azimuth", 45.0), "Failed to set azimuth for deleted radar"},
          {[](QObject& adapter) {
               QMetaObject::invokeMethod(&adapter, "setPosition", Q_ARG(QGeoCoordinate, QGeoCoordinate(1, 2)),
                                         Q_ARG(double, 45.0));
           },
           "Failed to set position for deleted radar"}}},
        {"workzone",
         [](std::weak_ptr<FakeRadarDevice> radar) {
             return std::make_unique<RadarWorkzoneQml>(std::weak_ptr<orvexcore::RadarPhysicalZones>(radar.lock()),
                                                       Model::TQ_340, nullptr);
         },
         {"sectorsCount=3", "zonesCount=1", "startSector=2", "range=300", "sectorModel=object", "zoneModel=object"},
         {"sectorsCount=6", "zonesCount=0", "startSector=0", "range=0", "sectorModel=null", "zoneModel=null"},
         // Unlike the others, it compares: the record it holds changes nothing.
         [](FakeRadarDevice& radar) { emit radar.physicalZonesHolder->workzoneChanged(radar.workzoneValue); },
         {},
         {}},
        {"general",
         [](std::weak_ptr<FakeRadarDevice> radar) {
             return std::make_unique<RadarGeneralControlQml>(
                 std::weak_ptr<orvexcore::RadarGeneralControl>(radar.lock()), nullptr);
         },
         {"model=2", "monitoringMode=true", "classifierName=night"},
         {"model=0", "monitoringMode=false", "classifierName="},
         [](FakeRadarDevice& radar) { emit radar.generalHolder->modelChanged(radar.modelValue); },
         {"model=2"},
         {}},
        {"probe",
         [](std::weak_ptr<FakeRadarDevice> radar) {
             return std::make_unique<RadarProbeControlQml>(std::weak_ptr<orvexcore::RadarProbeControl>(radar.lock()),
                                                           nullptr);
         },
         {"powerOn=true", "frequency=3", "sensitivity=2", "extrapolTime=7", "thresholdControl=1",
          "amplitudeThreshold=11", "velocityThreshold=13"},
         {"powerOn=false", "frequency=0", "sensitivity=0", "extrapolTime=0", "thresholdControl=0",
          "amplitudeThreshold=0", "velocityThreshold=0"},
         [](FakeRadarDevice& radar) { emit radar.probeHolder->frequencyChanged(radar.frequencyValue); },
         {"frequency=3"},
         {{setProperty("powerOn", false), "Failed to set powerOn for deleted radar"},
          {setProperty("frequency", int(Frequency::FREQ_5658)), "Failed to set frequency for deleted radar"},
          {setProperty("sensitivity", int(Sensitivity::LEVEL_1)), "Failed to set sensitivity for deleted radar"},
          {setProperty("extrapolTime", 3), "Failed to set extrapolation time for deleted radar"},
          {setProperty("thresholdControl", int(ThresholdControl::AUTO)),
           "Failed to set threshold control time for deleted radar"},
          {setProperty("amplitudeThreshold", 5), "Failed to set amplitude threshold time for deleted radar"},
          {setProperty("velocityThreshold", 5), "Failed to set velocity threshold time for deleted radar"}}},
        {"probeSyncState",
         [](std::weak_ptr<FakeRadarDevice> radar) {
             return std::make_unique<RadarProbeSyncStateQml>(
                 std::weak_ptr<orvexcore::RadarProbeSyncState>(radar.lock()), nullptr);
         },
         {"powerOn=" + sync(SynchronizationState::DIFFERENT), "frequency=" + sync(SynchronizationState::CONFIRMED),
          "sensitivity=0", "extrapolTime=0", "thresholdControl=0", "amplitudeThreshold=0", "velocityThreshold=0"},
         {"powerOn=0", "frequency=0", "sensitivity=0", "extrapolTime=0", "thresholdControl=0", "amplitudeThreshold=0",
          "velocityThreshold=0"},
         [](FakeRadarDevice& radar) { emit radar.probeSyncHolder->frequencyStateChanged(radar.frequencyStateValue); },
         {"frequency=" + sync(SynchronizationState::CONFIRMED)},
         {}},
    };
}

} // namespace

TEST(RadarAdapterPattern, EachAdapterFollowsItsFacetAndOutlivesTheRadar)
{
    for (const AdapterRow& row : adapterRows()) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        auto radar = preparedRadar();
        const auto adapter = row.make(radar);
        const QStringList properties = names(row.current);
        EXPECT_EQ(readProperties(*adapter, properties), row.current);
        SignalLog signalLog(adapter.get());

        // The radar repeats what the adapter holds: passed on all the same (but by the work zone).
        row.repeat(*radar);
        row.repeat(*radar);
        EXPECT_EQ(signalLog.take(), row.repeated + row.repeated);

        // The radar goes: the values stay, nothing is said, each write logs its text once.
        radar.reset();
        EXPECT_EQ(readProperties(*adapter, properties), row.current);
        for (const Write& write : row.writes)
            write.write(*adapter);
        std::vector<std::string> expected;
        for (const Write& write : row.writes)
            expected.push_back(write.failure);
        EXPECT_EQ(log.messages(SeverityLevel::Error), expected);
        EXPECT_TRUE(signalLog.take().isEmpty());
        EXPECT_EQ(readProperties(*adapter, properties), row.current);

        // Over a reference that has expired: one record, the defaults, and nothing later.
        log.clear();
        std::weak_ptr<FakeRadarDevice> expired = std::make_shared<FakeRadarDevice>();
        const auto orphan = row.make(expired);
        EXPECT_EQ(log.messages(SeverityLevel::Error), std::vector<std::string> {"Failed to connect to deleted radar"});
        EXPECT_EQ(readProperties(*orphan, properties), row.unconnected);
    }
}

TEST(RadarAdapterPattern, WritesGoToTheRadarWhichAloneAnnouncesThem)
{
    auto radar = preparedRadar();
    oculon::RadarProbeControlQml probe(radar, nullptr);
    SignalLog signalLog(&probe);

    // A new value: the radar announces it inside the call; only that setting is read back.
    radar->extrapolTimeValue = 99; // changed behind the adapter's back, without a signal
    probe.setThresholdControl(ThresholdControl::AUTO);
    EXPECT_EQ(signalLog.take(), QStringList({"thresholdControl=0"}));
    EXPECT_EQ(probe.extrapolTime(), 7u);
    // The value held: still sent, nothing announced.
    probe.setThresholdControl(ThresholdControl::AUTO);
    EXPECT_EQ(radar->calls, QStringList({"setThresholdControl", "setThresholdControl"}));
    EXPECT_TRUE(signalLog.take().isEmpty());

    // The position goes whole: the new azimuth with the cached coordinate, two signals.
    oculon::RadarPositionControlQml position(radar, nullptr);
    SignalLog positionLog(&position);
    position.setAzimuth(45);
    EXPECT_EQ(radar->positionValue, (oculon::RadarPosition {QGeoCoordinate(55.5, 37.25), 45}));
    EXPECT_EQ(positionLog.take(), QStringList({"coord=55.5,37.25", "azimuth=45"}));
    position.setPosition(QGeoCoordinate(55.5, 37.25), 45);
    EXPECT_TRUE(positionLog.take().isEmpty());

    // The switch of the connection, through the control's own signal only.
    oculon::ConnectionControlQml connection(radar, nullptr);
    SignalLog connectionLog(&connection);
    connection.setConnected(true);
    EXPECT_TRUE(connectionLog.take().isEmpty());
    connection.setConnected(false);
    EXPECT_EQ(connectionLog.take(), QStringList({"connected=false"}));
    // The link state is asked afresh on each read.
    radar->connectionStateValue = orvexcore::ConnectionState::CONNECTING;
    EXPECT_EQ(connection.connectionState(), orvexcore::ConnectionState::CONNECTING);

    // A classifier without a string name reads as empty, and is announced.
    oculon::RadarGeneralControlQml general(radar, nullptr);
    SignalLog generalLog(&general);
    radar->setupClassifier(QJsonObject {{"name", 5}});
    radar->setupClassifier(QJsonObject {});
    EXPECT_EQ(generalLog.take(), QStringList({"classifierName=", "classifierName="}));
}

TEST(RadarAdapter, BuildsSevenChildrenOverOneRadar)
{
    LogCapture log;
    {
        std::weak_ptr<orvexcore::Radar> expired = std::make_shared<FakeRadarDevice>();
        oculon::RadarQml gone(expired, nullptr);
        EXPECT_EQ(gone.children().size(), 0);
        for (const char* name :
             {"connection", "position", "workzone", "general", "probe", "probeSyncState", "telemetry"})
            EXPECT_EQ(show(gone.property(name)), "null") << name;
        EXPECT_EQ(log.messages(SeverityLevel::Error),
                  std::vector<std::string> {"Failed to create adapter for deleted radar"});
    }

    // Without the synchronisation states: six working children and one record.
    log.clear();
    auto plain = std::make_shared<FakeRadarFacets>();
    plain->modelValue = Model::TQ_340;
    oculon::RadarQml partial(plain, nullptr);
    EXPECT_EQ(log.messages(SeverityLevel::Error), std::vector<std::string> {"Failed to connect to deleted radar"});
    ASSERT_NE(partial.probeSyncState(), nullptr);
    EXPECT_EQ(partial.children().size(), 7);
    // The work zone adapter got the model the radar had: the TQ-340 limits.
    EXPECT_EQ(partial.workzone()->sectorModel()->maxRange(), 800);
    plain->setFrequency(Frequency::FREQ_5910);
    EXPECT_EQ(partial.probe()->frequency(), Frequency::FREQ_5910);

    // Two adapters of one radar both follow it; destroying one leaves the radar and the other.
    log.clear();
    auto radar = preparedRadar();
    qRegisterMetaType<Sensitivity::Value>();
    auto first = std::make_unique<oculon::RadarQml>(radar, nullptr);
    oculon::RadarQml second(radar, nullptr);
    EXPECT_TRUE(log.messages().empty());
    QSignalSpy firstSpy(first->probe(), &oculon::RadarProbeControlQml::sensitivityChanged);
    QSignalSpy secondSpy(second.probe(), &oculon::RadarProbeControlQml::sensitivityChanged);
    radar->setSensitivity(Sensitivity::LEVEL_3);
    EXPECT_EQ(firstSpy.count(), 1);
    EXPECT_EQ(secondSpy.count(), 1);
    QSignalSpy destroyed(first->telemetry(), &QObject::destroyed);
    first.reset();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_EQ(radar.use_count(), 1);
    radar->setSensitivity(Sensitivity::LEVEL_1);
    EXPECT_EQ(secondSpy.count(), 2);
    EXPECT_EQ(second.probe()->sensitivity(), Sensitivity::LEVEL_1);
    radar->probeSyncHolder->sensitivityStateChanged(SynchronizationState::WAIT_CONFIRM);
    EXPECT_EQ(second.probeSyncState()->sensitivity(), SynchronizationState::WAIT_CONFIRM);
}

TEST(RadarTelemetryAdapter, ShowsTheTelemetryAsVariantsAndKeepsThemWhenTheRadarGoes)
{
    auto radar = std::make_shared<FakeRadarDevice>();
    radar->telemetryValue.temperature = 21.5;
    auto adapter = std::make_unique<oculon::RadarTelemetryQml>(*radar, nullptr);
    const QStringList all {"mode",
                           "frequency",
                           "sensitivity",
                           "extrapolTime",
                           "thresholdControl",
                           "amplitudeThreshold",
                           "velocityThreshold",
                           "cpuLoad",
                           "temperature",
                           "hardwareStatus",
                           "deviceStatus",
                           "condition",
                           "temperatureCondition",
                           "hardwareCondition",
                           "clutterCondition"};
    QStringList expected;
    for (const QString& name : all)
        expected << name + "=" + (name == "temperature" ? "21.5" : name == "temperatureCondition" ? "0" : "undefined");
    EXPECT_EQ(readProperties(*adapter, all), expected);
    EXPECT_EQ(adapter->temperatureCondition().userType(), qMetaTypeId<orvexcore::UnitCondition::Value>());
    SignalLog signalLog(adapter.get());

    auto* holder = radar->telemetryHolder.get();
    emit holder->modeChanged(RadarMode::SCAN);
    emit holder->modeChanged(RadarMode::SCAN);
    EXPECT_EQ(adapter->mode().userType(), qMetaTypeId<RadarMode::Value>());
    emit holder->modeChanged(std::nullopt);
    emit holder->cpuLoadChanged(37u);
    EXPECT_EQ(signalLog.take(), QStringList({"mode=4", "mode=4", "mode=undefined", "cpuLoad=37"}));

    ProtoFormats::SignalParams::HwStatus hardware {};
    emit holder->hardwareStatusChanged(hardware);
    hardware.trmOn = 7;
    hardware.jammerNormSec[5] = 2;
    emit holder->hardwareStatusChanged(hardware);
    EXPECT_EQ(adapter->hardwareStatus().toMap().value("sectorJammer").userType(), qMetaTypeId<QList<bool>>());
    ProtoFormats::SignalParams::DeviceStatus device {};
    device.sectorAntennaOk[1] = true;
    device.transmitterOk = true;
    emit holder->deviceStatusChanged(device);
    EXPECT_EQ(signalLog.take(),
              QStringList({"hardwareStatus={analogReceiver:false,digitalReceiver:false,emission:false,"
                           "sectorJammer:[0,0,0,0,0,0],totalJammer:false,transmitter:false}",
                           "hardwareStatus={analogReceiver:false,digitalReceiver:false,emission:true,"
                           "sectorJammer:[0,0,0,0,0,1],totalJammer:false,transmitter:false}",
                           "deviceStatus={sectorAntenna:[0,1,0,0,0,0]}"}));

    // Clutter levels have no property: only the condition the radar derives from them shows.
    emit holder->clutterLevelsChanged(ProtoFormats::AllZonesClutterLevel {});
    emit holder->clutterConditionChanged(orvexcore::UnitCondition::CRITICAL);
    EXPECT_EQ(signalLog.take(), QStringList({"clutterCondition=2"}));

    radar.reset();
    EXPECT_EQ(show(adapter->mode()), "undefined");
    EXPECT_EQ(show(adapter->clutterCondition()), "2");
    EXPECT_EQ(show(adapter->cpuLoad()), "37");
}

TEST(RadarWorkzoneAdapter, AnotherRecordResetsBothModelsAndAnnouncesAllFour)
{
    auto radar = preparedRadar();
    oculon::RadarWorkzoneQml adapter(radar, Model::TQ_340, nullptr);
    SignalLog signalLog(&adapter);
    SignalLog sectorLog(adapter.sectorModel());
    SignalLog zoneLog(adapter.zoneModel());

    oculon::RadarWorkzone next = radar->workzoneValue;
    next.sectors[3].zones[1].radiusMax = 749.9;
    radar->setWorkzone(next);
    EXPECT_EQ(signalLog.take(), QStringList({"sectorsCount=3", "zonesCount=1", "startSector=2", "range=749"}));
    EXPECT_EQ(sectorLog.take(), QStringList({"modelReset"}));
    EXPECT_EQ(zoneLog.take(), QStringList({"modelReset"}));
    EXPECT_EQ(adapter.zoneModel()->data(adapter.zoneModel()->index(13), ZoneModel::MaxRadiusRole).toDouble(), 749.9);

    // No enabled zone in an enabled sector: no visible radius, range 0.
    next.sectors[3].zones[1].enabled = false;
    emit radar->physicalZonesHolder->workzoneChanged(next);
    EXPECT_EQ(signalLog.take(), QStringList({"sectorsCount=3", "zonesCount=0", "startSector=2", "range=0"}));
}

} // namespace zelttest
