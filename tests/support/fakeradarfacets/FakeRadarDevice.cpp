#include "FakeRadarDevice.h"

namespace zelttest {

namespace {

/// Notes \a name, then stores a differing \a value and emits \a signal of \a holder with it.
template<typename Field, typename Value, typename Holder, typename Signal>
void store(QStringList& calls, const char* name, Field& field, const Value& value, Holder& holder, Signal signal)
{
    calls << QString::fromLatin1(name);
    if (field == value)
        return;
    field = value;
    emit(holder.*signal)(field);
}

} // namespace

using namespace orvexcore;

FakeRadarFacets::FakeRadarFacets()
    : connectionHolder(std::make_unique<ConnectionSignals>())
    , positionHolder(std::make_unique<RadarPositionSignals>())
    , physicalZonesHolder(std::make_unique<RadarPhysicalZonesSignals>())
    , generalHolder(std::make_unique<RadarGeneralSignals>())
    , probeHolder(std::make_unique<RadarProbeSignals>())
    , jammerHolder(std::make_unique<RadarJammerSignals>())
    , telemetryHolder(std::make_unique<RadarTelemetrySignals>())
{ }

FakeRadarFacets::~FakeRadarFacets() = default;

void FakeRadarFacets::setAddress(const NetworkAddress& value)
{
    store(calls, "setAddress", addressValue, value, *connectionHolder, &ConnectionSignals::addressChanged);
}

NetworkAddress FakeRadarFacets::address() const
{
    return addressValue;
}

void FakeRadarFacets::setConnected(bool value)
{
    store(calls, "setConnected", connectedValue, value, *connectionHolder, &ConnectionSignals::connectedChanged);
}

bool FakeRadarFacets::connected() const
{
    return connectedValue;
}

FakeRadarFacets::ConnectionState FakeRadarFacets::connectionState() const
{
    return connectionStateValue;
}

FakeRadarFacets::ConnectionSignalsPin FakeRadarFacets::connectionSignals() const
{
    return connectionHolder.get();
}

void FakeRadarFacets::setPosition(Position value)
{
    store(calls, "setPosition", positionValue, value, *positionHolder, &RadarPositionSignals::positionChanged);
}

FakeRadarFacets::Position FakeRadarFacets::position() const
{
    return positionValue;
}

FakeRadarFacets::PositionSignalsPin FakeRadarFacets::positionSignals() const
{
    return positionHolder.get();
}

void FakeRadarFacets::setWorkzone(Workzone value)
{
    store(calls, "setWorkzone", workzoneValue, value, *physicalZonesHolder,
          &RadarPhysicalZonesSignals::workzoneChanged);
}

FakeRadarFacets::Workzone FakeRadarFacets::workzone() const
{
    return workzoneValue;
}

void FakeRadarFacets::setGlobalBlankZones(BlankZones)
{
    calls << QStringLiteral("setGlobalBlankZones");
}

FakeRadarFacets::PhysicalZonesSignalsPin FakeRadarFacets::physicalZonesSignals() const
{
    return physicalZonesHolder.get();
}

void FakeRadarFacets::setModel(Model::Value value)
{
    store(calls, "setModel", modelValue, value, *generalHolder, &RadarGeneralSignals::modelChanged);
}

Model::Value FakeRadarFacets::model() const
{
    return modelValue;
}

ID FakeRadarFacets::id() const
{
    return idValue;
}

void FakeRadarFacets::setMonitoringMode(bool value)
{
    store(calls, "setMonitoringMode", monitoringModeValue, value, *generalHolder,
          &RadarGeneralSignals::monitoringModeChanged);
}

bool FakeRadarFacets::monitoringMode() const
{
    return monitoringModeValue;
}

void FakeRadarFacets::setSettings(const Settings& value)
{
    store(calls, "setSettings", settingsValue, value, *generalHolder, &RadarGeneralSignals::settingsChanged);
}

FakeRadarFacets::Settings FakeRadarFacets::settings() const
{
    return settingsValue;
}

void FakeRadarFacets::setupClassifier(const QJsonObject& params)
{
    store(calls, "setupClassifier", classifierValue, params, *generalHolder, &RadarGeneralSignals::classifierChanged);
}

QJsonObject FakeRadarFacets::classifier() const
{
    return classifierValue;
}

FakeRadarFacets::GeneralSignalsPin FakeRadarFacets::generalSignals() const
{
    return generalHolder.get();
}

void FakeRadarFacets::setPowerOn(bool value)
{
    store(calls, "setPowerOn", powerOnValue, value, *probeHolder, &RadarProbeSignals::powerOnChanged);
}

void FakeRadarFacets::setFrequency(Frequency::Value value)
{
    store(calls, "setFrequency", frequencyValue, value, *probeHolder, &RadarProbeSignals::frequencyChanged);
}

void FakeRadarFacets::setSensitivity(Sensitivity::Value value)
{
    store(calls, "setSensitivity", sensitivityValue, value, *probeHolder, &RadarProbeSignals::sensitivityChanged);
}

void FakeRadarFacets::setExtrapolTime(Extrapolation::Value value)
{
    store(calls, "setExtrapolTime", extrapolTimeValue, value, *probeHolder, &RadarProbeSignals::extrapolTimeChanged);
}

void FakeRadarFacets::setThresholdControl(ThresholdControl::Value value)
{
    store(calls, "setThresholdControl", thresholdControlValue, value, *probeHolder,
          &RadarProbeSignals::thresholdControlChanged);
}

void FakeRadarFacets::setAmplitudeThreshold(AmplitudeThreshold::Value value)
{
    store(calls, "setAmplitudeThreshold", amplitudeThresholdValue, value, *probeHolder,
          &RadarProbeSignals::amplitudeThresholdChanged);
}

void FakeRadarFacets::setVelocityThreshold(VelocityThreshold::Value value)
{
    store(calls, "setVelocityThreshold", velocityThresholdValue, value, *probeHolder,
          &RadarProbeSignals::velocityThresholdChanged);
}

bool FakeRadarFacets::powerOn() const
{
    return powerOnValue;
}

Frequency::Value FakeRadarFacets::frequency() const
{
    return frequencyValue;
}

Sensitivity::Value FakeRadarFacets::sensitivity() const
{
    return sensitivityValue;
}

Extrapolation::Value FakeRadarFacets::extrapolTime() const
{
    return extrapolTimeValue;
}

ThresholdControl::Value FakeRadarFacets::thresholdControl() const
{
    return thresholdControlValue;
}

AmplitudeThreshold::Value FakeRadarFacets::amplitudeThreshold() const
{
    return amplitudeThresholdValue;
}

VelocityThreshold::Value FakeRadarFacets::velocityThreshold() const
{
    return velocityThresholdValue;
}

FakeRadarFacets::ProbeSignalsPin FakeRadarFacets::probeSignals() const
{
    return probeHolder.get();
}

void FakeRadarFacets::setScanning(bool value)
{
    calls << QStringLiteral("setScanning");
    scanningValue = value;
}

FakeRadarFacets::JammerSignalsPin FakeRadarFacets::jammerSignals() const
{
    return jammerHolder.get();
}

FakeRadarFacets::TelemetryData FakeRadarFacets::telemetryData() const
{
    return telemetryValue;
}

FakeRadarFacets::TelemetrySignalsPin FakeRadarFacets::telemetrySignals() const
{
    return telemetryHolder.get();
}

FakeRadarDevice::FakeRadarDevice()
    : probeSyncHolder(std::make_unique<RadarProbeSyncSignals>())
{ }

FakeRadarDevice::~FakeRadarDevice() = default;

FakeRadarDevice::SyncValue FakeRadarDevice::powerOnState() const
{
    return powerOnStateValue;
}

FakeRadarDevice::SyncValue FakeRadarDevice::frequencyState() const
{
    return frequencyStateValue;
}

FakeRadarDevice::SyncValue FakeRadarDevice::sensitivityState() const
{
    return sensitivityStateValue;
}

FakeRadarDevice::SyncValue FakeRadarDevice::extrapolTimeState() const
{
    return extrapolTimeStateValue;
}

FakeRadarDevice::SyncValue FakeRadarDevice::thresholdControlState() const
{
    return thresholdControlStateValue;
}

FakeRadarDevice::SyncValue FakeRadarDevice::amplitudeThresholdState() const
{
    return amplitudeThresholdStateValue;
}

FakeRadarDevice::SyncValue FakeRadarDevice::velocityThresholdState() const
{
    return velocityThresholdStateValue;
}

FakeRadarDevice::ProbeSyncSignalsPin FakeRadarDevice::probeSyncSignals() const
{
    return probeSyncHolder.get();
}

} // namespace zelttest
