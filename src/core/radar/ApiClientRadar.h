#pragma once

#include "core/devices/DeviceApiLink.h"
#include "core/radar/Radar.h"
#include "core/radar/RadarProbeSyncState.h"
#include "core/radar/RadarProbeSyncStateData.h"

#include <gsl/pointers>

#include <QJsonObject>

#include <functional>
#include <memory>

namespace orvexcore {

class DeviceConnection;

/// The client side of a device service's radar interface: keeps the radar's settings, its
/// connection state, its telemetry and the synchronisation states of its probe settings; sends
/// every change of the operator as one request through the device's connection and follows the
/// service's radar topics. The device creates it over its own connection, which must outlive it.
/// Used only through its interfaces.
class ApiClientRadar : public Radar, public RadarProbeSyncState
{
public:
    using SyncHandler = std::function<void(QJsonObject)>;

    ApiClientRadar(gsl::not_null<const DeviceConnection*> restClient, RadarSettings settings);
    ~ApiClientRadar() override;

private:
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

    // The request path and the field rules shared by every facet.
    void get(const QString& operation, const SyncHandler& handler) const;
    void post(const QString& operation, const QJsonObject& body) const;
    void post(const QString& operation, const QJsonObject& body, const std::function<void(int)>& errorHandler) const;
    static QString settingName(const char* settingTag);

    template<typename Field, typename Value, typename Holder, typename Signal>
    void setInternalField(Field& field, Value&& value, const std::unique_ptr<Holder>& emitter, Signal signalMethod);
    template<typename Field, typename Value, typename Holder, typename Signal>
    void setCommonField(Field& field, Value&& value, const std::unique_ptr<Holder>& emitter, Signal signalMethod,
                        const QString& restMethod, const QString& restParameter);
    template<typename Field, typename Holder, typename Signal>
    bool updateInfoField(Field& field, const QJsonObject& object, const std::unique_ptr<Holder>& emitter,
                         Signal signalMethod);
    template<typename Field, typename Holder, typename Signal>
    bool updateControlField(Field& field, const QJsonObject& object, const char* tag,
                            const std::unique_ptr<Holder>& emitter, Signal signalMethod);

    void setupConnectionControl();
    void setupPositionControl();
    void setupPhysicalZones();
    void setupGeneralControl();
    void setupProbeControl();
    void setupJammerControl();
    void setupTelemetryProvider();
    void subscribe(const char* topic, void (ApiClientRadar::*handler)(const QJsonObject&));

    // Connection control
    void updateAddress(const QJsonObject& object);
    void updateConnectionOn(const QJsonObject& object);
    void updateConnectionState(const QJsonObject& object);
    void requestSnapshot();

    // Position, work zone, general control and jammer
    void updatePosition(const QJsonObject& object);
    void updatePhysicalZones(const QJsonObject& object);
    void updateModel(const QJsonObject& object);
    void updateMonitoringMode(const QJsonObject& object);
    void updateId(const QJsonObject& object);
    void updateSettingsFromData(const QJsonObject& object);
    void updateSettings(const QJsonObject& snapshot);
    void updateJammerControl(const QJsonObject& object);

    // Probe settings and their synchronisation states
    using ProbeStateSignal = void (RadarProbeSyncSignals::*)(SynchronizationState::Value);
    template<typename T, typename Signal>
    void setProbeField(T& field, T value, SynchronizationState::Value& state, Signal valueSignal,
                       ProbeStateSignal stateSignal, const QString& route, const QString& key);
    void updateProbeField(const QJsonObject& message);
    template<typename T, typename Signal>
    void updateProbeField(T& field, const QJsonObject& message, SynchronizationState::Value& state, Signal valueSignal,
                          ProbeStateSignal stateSignal);
    template<typename Optional, typename T>
    void updateProbeTelemetryField(Optional& telemetryField, const QJsonObject& message, const T& value,
                                   SynchronizationState::Value& state,
                                   void (RadarTelemetrySignals::*telemetrySignal)(const Optional&),
                                   ProbeStateSignal stateSignal) const;
    void adjustPowerOnSyncState(int mode) const;
    void setProbeSyncStateData(RadarProbeSyncStateData data) const;
    void setProbeState(SynchronizationState::Value& state, SynchronizationState::Value value,
                       ProbeStateSignal stateSignal) const;

    // Telemetry
    void updateTelemetryField(const QJsonObject& message);
    void setTelemetryData(RadarTelemetryData data) const;
    template<typename Optional>
    bool updateTelemetryValue(Optional& field, const Optional& value,
                              void (RadarTelemetrySignals::*valueSignal)(const Optional&)) const;
    void emitConditions(void (RadarTelemetrySignals::*partialSignal)(const RadarTelemetryData::UnitCondition&),
                        RadarTelemetryData::UnitCondition partial) const;

    RadarSettings m_settings;
    ConnectionState m_connectionState = orvexcore::ConnectionState::DISCONNECTED;
    // The telemetry and the synchronisation states follow the service also through const paths.
    mutable RadarTelemetryData m_telemetryData;
    mutable RadarProbeSyncStateData m_probeSyncStateData;
    const std::unique_ptr<ConnectionSignals> m_connectionSignals;
    const std::unique_ptr<RadarPositionSignals> m_positionSignals;
    const std::unique_ptr<RadarPhysicalZonesSignals> m_physicalZonesSignals;
    const std::unique_ptr<RadarGeneralSignals> m_generalSignals;
    const std::unique_ptr<RadarProbeSignals> m_probeSignals;
    const std::unique_ptr<RadarProbeSyncSignals> m_probeSyncSignals;
    const std::unique_ptr<RadarJammerSignals> m_jammerSignals;
    const std::unique_ptr<RadarTelemetrySignals> m_telemetrySignals;
    const gsl::not_null<const DeviceConnection*> m_restClient;
    /// Declared last so that it ends first: no topic, reaction or answer reaches the members above
    /// once the destructor has begun.
    DeviceApiLink m_link;
};

} // namespace orvexcore
