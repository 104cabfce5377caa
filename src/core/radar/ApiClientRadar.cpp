#include "core/radar/ApiClientRadar.h"

#include "core/utils/StoreIfChanged.h"

namespace orvexcore {

using detail::storeIfChanged;

ApiClientRadar::ApiClientRadar(gsl::not_null<DeviceConnection*> connection, RadarSettings settings)
    : m_connection(connection)
    , m_settings(std::move(settings))
    , m_connectionSignals(std::make_unique<ConnectionSignals>())
    , m_positionSignals(std::make_unique<RadarPositionSignals>())
    , m_physicalZonesSignals(std::make_unique<RadarPhysicalZonesSignals>())
    , m_generalSignals(std::make_unique<RadarGeneralSignals>())
    , m_probeSignals(std::make_unique<RadarProbeSignals>())
    , m_probeSyncSignals(std::make_unique<RadarProbeSyncSignals>())
    , m_jammerSignals(std::make_unique<RadarJammerSignals>())
    , m_telemetrySignals(std::make_unique<RadarTelemetrySignals>())
{ }

ApiClientRadar::~ApiClientRadar() = default;

void ApiClientRadar::setAddress(const NetworkAddress& address)
{
    if (storeIfChanged(m_settings.address, address))
        emit m_connectionSignals->addressChanged(address);
}

NetworkAddress ApiClientRadar::address() const
{
    return m_settings.address;
}

void ApiClientRadar::setConnected(bool connected)
{
    if (storeIfChanged(m_settings.connectionOn, connected))
        emit m_connectionSignals->connectedChanged(connected);
}

bool ApiClientRadar::connected() const
{
    return m_settings.connectionOn;
}

ApiClientRadar::ConnectionState ApiClientRadar::connectionState() const
{
    return m_connectionState;
}

ApiClientRadar::ConnectionSignalsPin ApiClientRadar::connectionSignals() const
{
    return m_connectionSignals.get();
}

void ApiClientRadar::setPosition(Position position)
{
    if (storeIfChanged(m_settings.position, position))
        emit m_positionSignals->positionChanged(position);
}

ApiClientRadar::Position ApiClientRadar::position() const
{
    return m_settings.position;
}

ApiClientRadar::PositionSignalsPin ApiClientRadar::positionSignals() const
{
    return m_positionSignals.get();
}

void ApiClientRadar::setWorkzone(Workzone workzone)
{
    if (storeIfChanged(m_settings.workzone, workzone))
        emit m_physicalZonesSignals->workzoneChanged(workzone);
}

ApiClientRadar::Workzone ApiClientRadar::workzone() const
{
    return m_settings.workzone;
}

void ApiClientRadar::setGlobalBlankZones(BlankZones zones)
{
    m_globalBlankZones = std::move(zones);
}

ApiClientRadar::PhysicalZonesSignalsPin ApiClientRadar::physicalZonesSignals() const
{
    return m_physicalZonesSignals.get();
}

void ApiClientRadar::setModel(Model::Value model)
{
    if (storeIfChanged(m_settings.model, model))
        emit m_generalSignals->modelChanged(model);
}

Model::Value ApiClientRadar::model() const
{
    return m_settings.model;
}

ID ApiClientRadar::id() const
{
    return m_settings.id;
}

void ApiClientRadar::setMonitoringMode(bool enabled)
{
    if (storeIfChanged(m_settings.monitoringMode, enabled))
        emit m_generalSignals->monitoringModeChanged(enabled);
}

bool ApiClientRadar::monitoringMode() const
{
    return m_settings.monitoringMode;
}

void ApiClientRadar::setSettings(const Settings& settings)
{
    if (storeIfChanged(m_settings, settings))
        emit m_generalSignals->settingsChanged(m_settings);
}

ApiClientRadar::Settings ApiClientRadar::settings() const
{
    return m_settings;
}

void ApiClientRadar::setupClassifier(const QJsonObject& params)
{
    if (storeIfChanged(m_settings.classifierParams, params))
        emit m_generalSignals->classifierChanged(params);
}

QJsonObject ApiClientRadar::classifier() const
{
    return m_settings.classifierParams;
}

ApiClientRadar::GeneralSignalsPin ApiClientRadar::generalSignals() const
{
    return m_generalSignals.get();
}

void ApiClientRadar::setPowerOn(bool enabled)
{
    if (storeIfChanged(m_settings.powerOn, enabled))
        emit m_probeSignals->powerOnChanged(enabled);
}

void ApiClientRadar::setFrequency(Frequency::Value frequency)
{
    if (storeIfChanged(m_settings.frequency, frequency))
        emit m_probeSignals->frequencyChanged(frequency);
}

void ApiClientRadar::setSensitivity(Sensitivity::Value sensitivity)
{
    if (storeIfChanged(m_settings.sensitivity, sensitivity))
        emit m_probeSignals->sensitivityChanged(sensitivity);
}

void ApiClientRadar::setExtrapolTime(Extrapolation::Value extrapolTime)
{
    if (storeIfChanged(m_settings.extrapolTime, extrapolTime))
        emit m_probeSignals->extrapolTimeChanged(extrapolTime);
}

void ApiClientRadar::setThresholdControl(ThresholdControl::Value thresholdControl)
{
    if (storeIfChanged(m_settings.thresholdControl, thresholdControl))
        emit m_probeSignals->thresholdControlChanged(thresholdControl);
}

void ApiClientRadar::setAmplitudeThreshold(AmplitudeThreshold::Value amplitudeThreshold)
{
    if (storeIfChanged(m_settings.amplitudeThreshold, amplitudeThreshold))
        emit m_probeSignals->amplitudeThresholdChanged(amplitudeThreshold);
}

void ApiClientRadar::setVelocityThreshold(VelocityThreshold::Value velocityThreshold)
{
    if (storeIfChanged(m_settings.velocityThreshold, velocityThreshold))
        emit m_probeSignals->velocityThresholdChanged(velocityThreshold);
}

bool ApiClientRadar::powerOn() const
{
    return m_settings.powerOn;
}

Frequency::Value ApiClientRadar::frequency() const
{
    return m_settings.frequency;
}

Sensitivity::Value ApiClientRadar::sensitivity() const
{
    return m_settings.sensitivity;
}

Extrapolation::Value ApiClientRadar::extrapolTime() const
{
    return m_settings.extrapolTime;
}

ThresholdControl::Value ApiClientRadar::thresholdControl() const
{
    return m_settings.thresholdControl;
}

AmplitudeThreshold::Value ApiClientRadar::amplitudeThreshold() const
{
    return m_settings.amplitudeThreshold;
}

VelocityThreshold::Value ApiClientRadar::velocityThreshold() const
{
    return m_settings.velocityThreshold;
}

ApiClientRadar::ProbeSignalsPin ApiClientRadar::probeSignals() const
{
    return m_probeSignals.get();
}

void ApiClientRadar::setScanning(bool scanning)
{
    m_scanning = scanning;
}

ApiClientRadar::JammerSignalsPin ApiClientRadar::jammerSignals() const
{
    return m_jammerSignals.get();
}

ApiClientRadar::TelemetryData ApiClientRadar::telemetryData() const
{
    return m_telemetry;
}

ApiClientRadar::TelemetrySignalsPin ApiClientRadar::telemetrySignals() const
{
    return m_telemetrySignals.get();
}

SynchronizationState::Value ApiClientRadar::powerOnState() const
{
    return m_syncStates.powerOn;
}

SynchronizationState::Value ApiClientRadar::frequencyState() const
{
    return m_syncStates.frequency;
}

SynchronizationState::Value ApiClientRadar::sensitivityState() const
{
    return m_syncStates.sensitivity;
}

SynchronizationState::Value ApiClientRadar::extrapolTimeState() const
{
    return m_syncStates.extrapolTime;
}

SynchronizationState::Value ApiClientRadar::thresholdControlState() const
{
    return m_syncStates.thresholdControl;
}

SynchronizationState::Value ApiClientRadar::amplitudeThresholdState() const
{
    return m_syncStates.amplitudeThreshold;
}

SynchronizationState::Value ApiClientRadar::velocityThresholdState() const
{
    return m_syncStates.velocityThreshold;
}

ApiClientRadar::ProbeSyncSignalsPin ApiClientRadar::probeSyncSignals() const
{
    return m_probeSyncSignals.get();
}

} // namespace orvexcore
