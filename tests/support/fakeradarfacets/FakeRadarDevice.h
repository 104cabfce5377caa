#pragma once

#include <core/radar/Radar.h>
#include <core/radar/RadarProbeSyncState.h>

#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace zelttest {

/// A radar of the client's interfaces without a device service behind it: every facet but the
/// probe synchronisation states. Its values are public and may be set directly, without a
/// signal; an interface setter stores a value that differs and then emits its holder's signal
/// synchronously, as the radar API client does, and notes its own name in calls. The holders
/// are public too, so that a test can send any notification, a repeated value included. Made
/// through std::make_shared, so that adapters can hold it weakly and see it go.
class FakeRadarFacets : public orvexcore::Radar
{
public:
    FakeRadarFacets();
    ~FakeRadarFacets() override;

    // ConnectionControl
    void setAddress(const orvexcore::NetworkAddress& value) override;
    orvexcore::NetworkAddress address() const override;
    void setConnected(bool value) override;
    bool connected() const override;
    ConnectionState connectionState() const override;
    ConnectionSignalsPin connectionSignals() const override;

    // RadarPositionControl
    void setPosition(Position value) override;
    Position position() const override;
    PositionSignalsPin positionSignals() const override;

    // RadarPhysicalZones
    void setWorkzone(Workzone value) override;
    Workzone workzone() const override;
    void setGlobalBlankZones(BlankZones zones) override;
    PhysicalZonesSignalsPin physicalZonesSignals() const override;

    // RadarGeneralControl
    void setModel(Model::Value value) override;
    Model::Value model() const override;
    orvexcore::ID id() const override;
    void setMonitoringMode(bool value) override;
    bool monitoringMode() const override;
    void setSettings(const Settings& value) override;
    Settings settings() const override;
    void setupClassifier(const QJsonObject& params) override;
    QJsonObject classifier() const override;
    GeneralSignalsPin generalSignals() const override;

    // RadarProbeControl
    void setPowerOn(bool value) override;
    void setFrequency(Frequency::Value value) override;
    void setSensitivity(Sensitivity::Value value) override;
    void setExtrapolTime(Extrapolation::Value value) override;
    void setThresholdControl(ThresholdControl::Value value) override;
    void setAmplitudeThreshold(AmplitudeThreshold::Value value) override;
    void setVelocityThreshold(VelocityThreshold::Value value) override;
    bool powerOn() const override;
    Frequency::Value frequency() const override;
    Sensitivity::Value sensitivity() const override;
    Extrapolation::Value extrapolTime() const override;
    ThresholdControl::Value thresholdControl() const override;
    AmplitudeThreshold::Value amplitudeThreshold() const override;
    VelocityThreshold::Value velocityThreshold() const override;
    ProbeSignalsPin probeSignals() const override;

    // RadarJammerControl
    void setScanning(bool value) override;
    JammerSignalsPin jammerSignals() const override;

    // RadarTelemetryProvider
    TelemetryData telemetryData() const override;
    TelemetrySignalsPin telemetrySignals() const override;

    /// The names of the interface setters called so far, in order.
    QStringList calls;

    orvexcore::NetworkAddress addressValue {QStringLiteral("10.0.0.7"), 7000};
    bool connectedValue = false;
    ConnectionState connectionStateValue = orvexcore::ConnectionState::DISCONNECTED;
    oculon::RadarPosition positionValue;
    oculon::RadarWorkzone workzoneValue {DeviceType::SECTORS_360, Sector::SECTOR_0};
    Model::Value modelValue = Model::TQ_210;
    orvexcore::ID idValue;
    bool monitoringModeValue = false;
    Settings settingsValue {Model::TQ_210};
    QJsonObject classifierValue;
    bool powerOnValue = false;
    Frequency::Value frequencyValue = Frequency::FREQ_5640;
    Sensitivity::Value sensitivityValue = Sensitivity::LEVEL_0;
    Extrapolation::Value extrapolTimeValue = 0;
    ThresholdControl::Value thresholdControlValue = ThresholdControl::AUTO;
    AmplitudeThreshold::Value amplitudeThresholdValue = 0;
    VelocityThreshold::Value velocityThresholdValue = 0;
    bool scanningValue = false;
    TelemetryData telemetryValue;

    const std::unique_ptr<orvexcore::ConnectionSignals> connectionHolder;
    const std::unique_ptr<orvexcore::RadarPositionSignals> positionHolder;
    const std::unique_ptr<orvexcore::RadarPhysicalZonesSignals> physicalZonesHolder;
    const std::unique_ptr<orvexcore::RadarGeneralSignals> generalHolder;
    const std::unique_ptr<orvexcore::RadarProbeSignals> probeHolder;
    const std::unique_ptr<orvexcore::RadarJammerSignals> jammerHolder;
    const std::unique_ptr<orvexcore::RadarTelemetrySignals> telemetryHolder;
};

/// The fake radar with every facet, the probe synchronisation states included (all UNKNOWN at
/// first); the radar API client has them too.
class FakeRadarDevice : public FakeRadarFacets, public orvexcore::RadarProbeSyncState
{
public:
    using SyncValue = orvexcore::SynchronizationState::Value;

    FakeRadarDevice();
    ~FakeRadarDevice() override;

    SyncValue powerOnState() const override;
    SyncValue frequencyState() const override;
    SyncValue sensitivityState() const override;
    SyncValue extrapolTimeState() const override;
    SyncValue thresholdControlState() const override;
    SyncValue amplitudeThresholdState() const override;
    SyncValue velocityThresholdState() const override;
    ProbeSyncSignalsPin probeSyncSignals() const override;

    SyncValue powerOnStateValue = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue frequencyStateValue = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue sensitivityStateValue = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue extrapolTimeStateValue = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue thresholdControlStateValue = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue amplitudeThresholdStateValue = orvexcore::SynchronizationState::UNKNOWN;
    SyncValue velocityThresholdStateValue = orvexcore::SynchronizationState::UNKNOWN;

    const std::unique_ptr<orvexcore::RadarProbeSyncSignals> probeSyncHolder;
};

} // namespace zelttest
