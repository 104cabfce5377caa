#pragma once

#include "core/radar/Radar.h"
#include "core/radar/RadarProbeSyncState.h"
#include "core/radar/RadarProbeSyncStateData.h"

#include <gsl/pointers>

#include <memory>

namespace orvexcore {

class DeviceConnection;

/// The client side of a device service's radar interface. For now it keeps what it is given
/// and announces changes through its signal holders; it sends nothing to the service yet.
/// It must not outlive the connection.
class ApiClientRadar : public Radar, public RadarProbeSyncState
{
public:
    ApiClientRadar(gsl::not_null<DeviceConnection*> connection, RadarSettings settings);
    ~ApiClientRadar() override;

    // ConnectionControl
    void setAddress(const NetworkAddress& address) override;
    NetworkAddress address() const override;
    void setConnected(bool connected) override;
    bool connected() const override;
    ConnectionState connectionState() const override;
    ConnectionSignalsPin connectionSignals() const override;

    // RadarPositionControl
    void setPosition(Position position) override;
    Position position() const override;
    PositionSignalsPin positionSignals() const override;

    // RadarPhysicalZones
    void setWorkzone(Workzone workzone) override;
    Workzone workzone() const override;
    void setGlobalBlankZones(BlankZones zones) override;
    PhysicalZonesSignalsPin physicalZonesSignals() const override;

    // RadarGeneralControl
    void setModel(Model::Value model) override;
    Model::Value model() const override;
    ID id() const override;
    void setMonitoringMode(bool enabled) override;
    bool monitoringMode() const override;
    void setSettings(const Settings& settings) override;
    Settings settings() const override;
    void setupClassifier(const QJsonObject& params) override;
    QJsonObject classifier() const override;
    GeneralSignalsPin generalSignals() const override;

    // RadarProbeControl
    void setPowerOn(bool enabled) override;
    void setFrequency(Frequency::Value frequency) override;
    void setSensitivity(Sensitivity::Value sensitivity) override;
    void setExtrapolTime(Extrapolation::Value extrapolTime) override;
    void setThresholdControl(ThresholdControl::Value thresholdControl) override;
    void setAmplitudeThreshold(AmplitudeThreshold::Value amplitudeThreshold) override;
    void setVelocityThreshold(VelocityThreshold::Value velocityThreshold) override;
    bool powerOn() const override;
    Frequency::Value frequency() const override;
    Sensitivity::Value sensitivity() const override;
    Extrapolation::Value extrapolTime() const override;
    ThresholdControl::Value thresholdControl() const override;
    AmplitudeThreshold::Value amplitudeThreshold() const override;
    VelocityThreshold::Value velocityThreshold() const override;
    ProbeSignalsPin probeSignals() const override;

    // RadarJammerControl
    void setScanning(bool scanning) override;
    JammerSignalsPin jammerSignals() const override;

    // RadarTelemetryProvider
    TelemetryData telemetryData() const override;
    TelemetrySignalsPin telemetrySignals() const override;

    // RadarProbeSyncState
    SynchronizationState::Value powerOnState() const override;
    SynchronizationState::Value frequencyState() const override;
    SynchronizationState::Value sensitivityState() const override;
    SynchronizationState::Value extrapolTimeState() const override;
    SynchronizationState::Value thresholdControlState() const override;
    SynchronizationState::Value amplitudeThresholdState() const override;
    SynchronizationState::Value velocityThresholdState() const override;
    ProbeSyncSignalsPin probeSyncSignals() const override;

private:
    gsl::not_null<DeviceConnection*> m_connection;
    RadarSettings m_settings;
    BlankZones m_globalBlankZones;
    bool m_scanning = false;
    ConnectionState m_connectionState = orvexcore::ConnectionState::DISCONNECTED;
    RadarTelemetryData m_telemetry;
    RadarProbeSyncStateData m_syncStates;
    const std::unique_ptr<ConnectionSignals> m_connectionSignals;
    const std::unique_ptr<RadarPositionSignals> m_positionSignals;
    const std::unique_ptr<RadarPhysicalZonesSignals> m_physicalZonesSignals;
    const std::unique_ptr<RadarGeneralSignals> m_generalSignals;
    const std::unique_ptr<RadarProbeSignals> m_probeSignals;
    const std::unique_ptr<RadarProbeSyncSignals> m_probeSyncSignals;
    const std::unique_ptr<RadarJammerSignals> m_jammerSignals;
    const std::unique_ptr<RadarTelemetrySignals> m_telemetrySignals;
};

} // namespace orvexcore
