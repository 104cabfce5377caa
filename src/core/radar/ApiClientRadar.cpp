#include "core/radar/ApiClientRadar.h"

#include "core/ServiceSettings.h"
#include "core/devices/DeviceConnection.h"
#include "core/utils/AnnouncedField.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <log/Log2>
#include <qt/Strings>

namespace orvexcore {

using appkit::logger::SeverityLevel;
using detail::differs;
using detail::readAndAnnounce;
using detail::storeAndAnnounce;

namespace {

const QString radarDataKey = QStringLiteral("data");
const QString radarTagKey = QStringLiteral("tag");

const QString setTryToConnectRoute = QStringLiteral("radar/set_try_to_connect");
const QString setPositionRoute = QStringLiteral("radar/set_position");
const QString setWorkzoneRoute = QStringLiteral("radar/set_workzone");
const QString setupClassifierRoute = QStringLiteral("device/setup_classifier");
const QString setPowerOnRoute = QStringLiteral("radar/set_power_on");
const QString setFrequencyRoute = QStringLiteral("radar/set_frequency");
const QString setSensitivityRoute = QStringLiteral("radar/set_sensitivity");
const QString setExtrapolTimeRoute = QStringLiteral("radar/set_extrapol_time");
const QString setThresholdControlRoute = QStringLiteral("radar/set_threshold_control");
const QString setAmplitudeThresholdRoute = QStringLiteral("radar/set_amplitude_threshold");
const QString setVelocityThresholdRoute = QStringLiteral("radar/set_velocity_threshold");
const QString setScanningRoute = QStringLiteral("radar/set_scanning");
const QString getSettingsRoute = QStringLiteral("radar/get_settings");
const QString getConnectionStateRoute = QStringLiteral("radar/get_connection_state");
const QString getTelemetryRoute = QStringLiteral("radar/get_telemetry");

const QString radarEnabledKey = QStringLiteral("enabled");
const QString radarValueKey = QStringLiteral("value");

/// The refusals that take a sent value back: the service has not taken it.
bool isRadarRefusal(int code)
{
    return code == 401 || code == 403 || code == 500;
}

/// One member of a settings snapshot in the shape of a topic message.
QJsonObject makeMessage(const QString& settingTag, const QJsonObject& settings)
{
    QJsonObject message {{radarTagKey, settingTag}};
    const auto member = settings.find(settingTag);
    if (member != settings.end())
        message.insert(radarDataKey, member.value());
    return message;
}

} // namespace

// The field rules.

template<typename Field, typename Value, typename Holder, typename Signal>
void ApiClientRadar::setInternalField(Field& field, Value&& value, const std::unique_ptr<Holder>& emitter,
                                      Signal signalMethod)
{
    storeAndAnnounce(field, std::forward<Value>(value), emitter.get(), signalMethod);
}

template<typename Field, typename Value, typename Holder, typename Signal>
void ApiClientRadar::setCommonField(Field& field, Value&& value, const std::unique_ptr<Holder>& emitter,
                                    Signal signalMethod, const QString& restMethod, const QString& restParameter)
{
    Field previous = field;
    setInternalField(field, std::forward<Value>(value), emitter, signalMethod);
    const QJsonObject body {{restParameter, json::toValue(field)}};
    Holder* holder = emitter.get();
    // A refusal puts back the value from before this call, even after later calls.
    post(restMethod, body, [previous, &field, holder, signalMethod](int code) {
        if (isRadarRefusal(code) && differs<Field>(field, previous)) {
            field = previous;
            emit(holder->*signalMethod)(field);
        }
    });
}

template<typename Field, typename Holder, typename Signal>
bool ApiClientRadar::updateInfoField(Field& field, const QJsonObject& object, const std::unique_ptr<Holder>& emitter,
                                     Signal signalMethod)
{
    return readAndAnnounce(field, object, emitter.get(), signalMethod);
}

template<typename Field, typename Holder, typename Signal>
bool ApiClientRadar::updateControlField(Field& field, const QJsonObject& object, const char* tag,
                                        const std::unique_ptr<Holder>& emitter, Signal signalMethod)
{
    if (!updateInfoField(field, object, emitter, signalMethod))
        return false;
    // The device's name has no place in this client, hence the two blanks.
    APPKIT_LOG(SeverityLevel::Warning) << "Device "
                                       << " client " << settingName(tag)
                                       << " setting is different from service setting";
    return true;
}

ApiClientRadar::ApiClientRadar(gsl::not_null<const DeviceConnection*> restClient, RadarSettings settings)
    : m_settings(std::move(settings))
    , m_connectionSignals(std::make_unique<ConnectionSignals>())
    , m_positionSignals(std::make_unique<RadarPositionSignals>())
    , m_physicalZonesSignals(std::make_unique<RadarPhysicalZonesSignals>())
    , m_generalSignals(std::make_unique<RadarGeneralSignals>())
    , m_probeSignals(std::make_unique<RadarProbeSignals>())
    , m_probeSyncSignals(std::make_unique<RadarProbeSyncSignals>())
    , m_jammerSignals(std::make_unique<RadarJammerSignals>())
    , m_telemetrySignals(std::make_unique<RadarTelemetrySignals>())
    , m_restClient(restClient)
    , m_link(restClient)
{
    setupConnectionControl();
    setupPositionControl();
    setupPhysicalZones();
    setupGeneralControl();
    setupProbeControl();
    setupJammerControl();
    setupTelemetryProvider();
}

ApiClientRadar::~ApiClientRadar() = default;

// The request path.

void ApiClientRadar::get(const QString& operation, const SyncHandler& handler) const
{
    m_link.get(operation, handler);
}

void ApiClientRadar::post(const QString& operation, const QJsonObject& body) const
{
    m_link.post(operation, body);
}

void ApiClientRadar::post(const QString& operation, const QJsonObject& body,
                          const std::function<void(int)>& errorHandler) const
{
    m_link.post(operation, body, errorHandler);
}

QString ApiClientRadar::settingName(const char* settingTag)
{
    return ServiceSettings::settingName(ServiceSettings::Tag::radar, settingTag);
}

void ApiClientRadar::subscribe(const char* topic, void (ApiClientRadar::*handler)(const QJsonObject&))
{
    m_link.subscribe(QString::fromLatin1(topic),
                     [this, handler](const QJsonObject& message) { (this->*handler)(message); });
}

// Set-up: the topics of each facet and the reactions to the device's connection.

void ApiClientRadar::setupConnectionControl()
{
    subscribe("radar/connected_data", &ApiClientRadar::updateConnectionOn);
    subscribe("radar/connection_state_data", &ApiClientRadar::updateConnectionState);
    m_link.onStateChanged([this](DeviceConnectionState::Value state) {
        if (state == DeviceConnectionState::CONNECTED || state == DeviceConnectionState::DISCONNECTED)
            setProbeSyncStateData(RadarProbeSyncStateData());
    });
    // The snapshot carries the token: it waits for the login as well as for the connection.
    m_link.onReadyForRequests([this] { requestSnapshot(); });
}

void ApiClientRadar::setupPositionControl()
{
    subscribe("radar/position_data", &ApiClientRadar::updatePosition);
}

void ApiClientRadar::setupPhysicalZones()
{
    subscribe("radar/workzone_data", &ApiClientRadar::updatePhysicalZones);
}

void ApiClientRadar::setupGeneralControl()
{
    subscribe("radar/model_data", &ApiClientRadar::updateModel);
    subscribe("radar/settings_data", &ApiClientRadar::updateSettingsFromData);
}

void ApiClientRadar::setupProbeControl()
{
    subscribe("radar/probe_parameter_data", &ApiClientRadar::updateProbeField);
}

void ApiClientRadar::setupJammerControl()
{
    subscribe("radar/jammer_data", &ApiClientRadar::updateJammerControl);
}

void ApiClientRadar::setupTelemetryProvider()
{
    subscribe("radar/telemetry_parameter_data", &ApiClientRadar::updateTelemetryField);
}

void ApiClientRadar::requestSnapshot()
{
    get(getSettingsRoute, [this](const QJsonObject& reply) { updateSettings(reply); });
    get(getConnectionStateRoute, [this](const QJsonObject& reply) { updateConnectionState(reply); });
}

// Connection control.

void ApiClientRadar::setAddress(const NetworkAddress& address)
{
    setInternalField(m_settings.address, address, m_connectionSignals, &ConnectionSignals::addressChanged);
}

NetworkAddress ApiClientRadar::address() const
{
    return m_settings.address;
}

void ApiClientRadar::setConnected(bool connected)
{
    setCommonField(m_settings.connectionOn, connected, m_connectionSignals, &ConnectionSignals::connectedChanged,
                   setTryToConnectRoute, QStringLiteral("connected"));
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

void ApiClientRadar::updateAddress(const QJsonObject& object)
{
    updateInfoField(m_settings.address, object, m_connectionSignals, &ConnectionSignals::addressChanged);
}

void ApiClientRadar::updateConnectionOn(const QJsonObject& object)
{
    updateControlField(m_settings.connectionOn, object, "connection_on", m_connectionSignals,
                       &ConnectionSignals::connectedChanged);
}

void ApiClientRadar::updateConnectionState(const QJsonObject& object)
{
    const auto state = json::fromObject<orvexcore::ConnectionState::Value>(object, radarDataKey);
    if (state == m_connectionState)
        return;
    m_connectionState = state;
    emit m_connectionSignals->connectionStateChanged(m_connectionState);
    if (state == orvexcore::ConnectionState::CONNECTED) {
        get(getTelemetryRoute, [this](const QJsonObject& reply) {
            setTelemetryData(json::fromObject<RadarTelemetryData>(reply, radarDataKey));
        });
    } else if (state == orvexcore::ConnectionState::DISCONNECTED) {
        setTelemetryData(RadarTelemetryData());
        setProbeSyncStateData(RadarProbeSyncStateData(SynchronizationState::SYNCHRONIZED));
    }
}

// Position, work zone, general control and jammer.

void ApiClientRadar::setPosition(Position position)
{
    setCommonField(m_settings.position, std::move(position), m_positionSignals, &RadarPositionSignals::positionChanged,
                   setPositionRoute, RadarSettings::Tag::position);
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
    setCommonField(m_settings.workzone, std::move(workzone), m_physicalZonesSignals,
                   &RadarPhysicalZonesSignals::workzoneChanged, setWorkzoneRoute, RadarSettings::Tag::workzone);
}

ApiClientRadar::Workzone ApiClientRadar::workzone() const
{
    return m_settings.workzone;
}

void ApiClientRadar::setGlobalBlankZones(BlankZones)
{
    // The device service keeps its own blank zones; the operator's global ones are not its concern.
}

ApiClientRadar::PhysicalZonesSignalsPin ApiClientRadar::physicalZonesSignals() const
{
    return m_physicalZonesSignals.get();
}

void ApiClientRadar::setModel(Model::Value model)
{
    setInternalField(m_settings.model, model, m_generalSignals, &RadarGeneralSignals::modelChanged);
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
    setInternalField(m_settings.monitoringMode, enabled, m_generalSignals, &RadarGeneralSignals::monitoringModeChanged);
}

bool ApiClientRadar::monitoringMode() const
{
    return m_settings.monitoringMode;
}

void ApiClientRadar::setSettings(const Settings& settings)
{
    setInternalField(m_settings, settings, m_generalSignals, &RadarGeneralSignals::settingsChanged);
}

ApiClientRadar::Settings ApiClientRadar::settings() const
{
    return m_settings;
}

void ApiClientRadar::setupClassifier(const QJsonObject& params)
{
    setCommonField(m_settings.classifierParams, params, m_generalSignals, &RadarGeneralSignals::classifierChanged,
                   setupClassifierRoute, QStringLiteral("classifier"));
}

QJsonObject ApiClientRadar::classifier() const
{
    return m_settings.classifierParams;
}

ApiClientRadar::GeneralSignalsPin ApiClientRadar::generalSignals() const
{
    return m_generalSignals.get();
}

void ApiClientRadar::setScanning(bool scanning)
{
    if (m_settings.monitoringMode)
        return;
    post(setScanningRoute, QJsonObject {{radarEnabledKey, scanning}});
}

ApiClientRadar::JammerSignalsPin ApiClientRadar::jammerSignals() const
{
    return m_jammerSignals.get();
}

void ApiClientRadar::updatePosition(const QJsonObject& object)
{
    updateControlField(m_settings.position, object, "position", m_positionSignals,
                       &RadarPositionSignals::positionChanged);
}

void ApiClientRadar::updatePhysicalZones(const QJsonObject& object)
{
    updateControlField(m_settings.workzone, object, "workzone", m_physicalZonesSignals,
                       &RadarPhysicalZonesSignals::workzoneChanged);
}

void ApiClientRadar::updateModel(const QJsonObject& object)
{
    updateInfoField(m_settings.model, object, m_generalSignals, &RadarGeneralSignals::modelChanged);
}

void ApiClientRadar::updateMonitoringMode(const QJsonObject& object)
{
    updateInfoField(m_settings.monitoringMode, object, m_generalSignals, &RadarGeneralSignals::monitoringModeChanged);
}

void ApiClientRadar::updateId(const QJsonObject& object)
{
    updateInfoField(m_settings.id, object, m_generalSignals, &RadarGeneralSignals::idChanged);
}

void ApiClientRadar::updateSettingsFromData(const QJsonObject& object)
{
    const QJsonValue data = object.value(radarDataKey);
    if (!data.isObject()) {
        APPKIT_LOG(SeverityLevel::Error) << "Failed to update radar settings: invalid message format";
        return;
    }
    updateSettings(data.toObject());
}

void ApiClientRadar::updateSettings(const QJsonObject& snapshot)
{
    using Tag = RadarSettings::Tag;
    using Step = void (ApiClientRadar::*)(const QJsonObject&);
    // A step that cannot read its member ends the snapshot there; the earlier steps stay applied.
    static const std::pair<const QString*, Step> steps[] = {
        {&Tag::id, &ApiClientRadar::updateId},
        {&Tag::model, &ApiClientRadar::updateModel},
        {&Tag::monitoringMode, &ApiClientRadar::updateMonitoringMode},
        {&Tag::address, &ApiClientRadar::updateAddress},
        {&Tag::connectionOn, &ApiClientRadar::updateConnectionOn},
        {&Tag::position, &ApiClientRadar::updatePosition},
        {&Tag::workzone, &ApiClientRadar::updatePhysicalZones},
        {&Tag::powerOn, &ApiClientRadar::updateProbeField},
        {&Tag::frequency, &ApiClientRadar::updateProbeField},
        {&Tag::sensitivity, &ApiClientRadar::updateProbeField},
        {&Tag::extrapolTime, &ApiClientRadar::updateProbeField},
        {&Tag::thresholdControl, &ApiClientRadar::updateProbeField},
        {&Tag::amplitudeThreshold, &ApiClientRadar::updateProbeField},
        {&Tag::velocityThreshold, &ApiClientRadar::updateProbeField},
    };
    for (const auto& [key, step] : steps)
        (this->*step)(makeMessage(*key, snapshot));
    emit m_generalSignals->settingsChanged(m_settings);
}

void ApiClientRadar::updateJammerControl(const QJsonObject& object)
{
    emit m_jammerSignals->jammerDataChanged(json::fromObject<JammerData>(object, radarDataKey));
}

// Probe settings and their synchronisation states.

template<typename T, typename Signal>
void ApiClientRadar::setProbeField(T& field, T value, SynchronizationState::Value& state, Signal valueSignal,
                                   ProbeStateSignal stateSignal, const QString& route, const QString& key)
{
    const T previous = field;
    setInternalField(field, value, m_probeSignals, valueSignal);
    RadarProbeSignals* holder = m_probeSignals.get();
    post(route, QJsonObject {{key, json::toValue(field)}},
         [this, previous, &field, &state, holder, valueSignal, stateSignal](int code) {
             if (!isRadarRefusal(code))
                 return;
             if (field != previous) {
                 field = previous;
                 emit(holder->*valueSignal)(field);
             }
             setProbeState(state, SynchronizationState::NOT_PERMITTED, stateSignal);
         });
}

void ApiClientRadar::setPowerOn(bool enabled)
{
    setProbeField(m_settings.powerOn, enabled, m_probeSyncStateData.powerOn, &RadarProbeSignals::powerOnChanged,
                  &RadarProbeSyncSignals::powerOnStateChanged, setPowerOnRoute, radarEnabledKey);
}

void ApiClientRadar::setFrequency(Frequency::Value frequency)
{
    setProbeField(m_settings.frequency, frequency, m_probeSyncStateData.frequency, &RadarProbeSignals::frequencyChanged,
                  &RadarProbeSyncSignals::frequencyStateChanged, setFrequencyRoute, radarValueKey);
}

void ApiClientRadar::setSensitivity(Sensitivity::Value sensitivity)
{
    setProbeField(m_settings.sensitivity, sensitivity, m_probeSyncStateData.sensitivity,
                  &RadarProbeSignals::sensitivityChanged, &RadarProbeSyncSignals::sensitivityStateChanged,
                  setSensitivityRoute, radarValueKey);
}

void ApiClientRadar::setExtrapolTime(Extrapolation::Value extrapolTime)
{
    setProbeField(m_settings.extrapolTime, extrapolTime, m_probeSyncStateData.extrapolTime,
                  &RadarProbeSignals::extrapolTimeChanged, &RadarProbeSyncSignals::extrapolTimeStateChanged,
                  setExtrapolTimeRoute, radarValueKey);
}

void ApiClientRadar::setThresholdControl(ThresholdControl::Value thresholdControl)
{
    setProbeField(m_settings.thresholdControl, thresholdControl, m_probeSyncStateData.thresholdControl,
                  &RadarProbeSignals::thresholdControlChanged, &RadarProbeSyncSignals::thresholdControlStateChanged,
                  setThresholdControlRoute, radarValueKey);
}

void ApiClientRadar::setAmplitudeThreshold(AmplitudeThreshold::Value amplitudeThreshold)
{
    setProbeField(m_settings.amplitudeThreshold, amplitudeThreshold, m_probeSyncStateData.amplitudeThreshold,
                  &RadarProbeSignals::amplitudeThresholdChanged, &RadarProbeSyncSignals::amplitudeThresholdStateChanged,
                  setAmplitudeThresholdRoute, radarValueKey);
}

void ApiClientRadar::setVelocityThreshold(VelocityThreshold::Value velocityThreshold)
{
    setProbeField(m_settings.velocityThreshold, velocityThreshold, m_probeSyncStateData.velocityThreshold,
                  &RadarProbeSignals::velocityThresholdChanged, &RadarProbeSyncSignals::velocityThresholdStateChanged,
                  setVelocityThresholdRoute, radarValueKey);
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

void ApiClientRadar::updateProbeField(const QJsonObject& message)
{
    using Tag = RadarSettings::Tag;
    using P = RadarProbeSignals;
    using S = RadarProbeSyncSignals;
    auto& states = m_probeSyncStateData;
    const QString tag = json::fromObject<QString>(message, radarTagKey);
    if (tag == Tag::powerOn) {
        updateProbeField(m_settings.powerOn, message, states.powerOn, &P::powerOnChanged, &S::powerOnStateChanged);
    } else if (tag == Tag::frequency) {
        updateProbeField(m_settings.frequency, message, states.frequency, &P::frequencyChanged,
                         &S::frequencyStateChanged);
    } else if (tag == Tag::sensitivity) {
        updateProbeField(m_settings.sensitivity, message, states.sensitivity, &P::sensitivityChanged,
                         &S::sensitivityStateChanged);
    } else if (tag == Tag::extrapolTime) {
        updateProbeField(m_settings.extrapolTime, message, states.extrapolTime, &P::extrapolTimeChanged,
                         &S::extrapolTimeStateChanged);
    } else if (tag == Tag::thresholdControl) {
        updateProbeField(m_settings.thresholdControl, message, states.thresholdControl, &P::thresholdControlChanged,
                         &S::thresholdControlStateChanged);
    } else if (tag == Tag::amplitudeThreshold) {
        updateProbeField(m_settings.amplitudeThreshold, message, states.amplitudeThreshold,
                         &P::amplitudeThresholdChanged, &S::amplitudeThresholdStateChanged);
    } else if (tag == Tag::velocityThreshold) {
        updateProbeField(m_settings.velocityThreshold, message, states.velocityThreshold, &P::velocityThresholdChanged,
                         &S::velocityThresholdStateChanged);
    }
}

template<typename T, typename Signal>
void ApiClientRadar::updateProbeField(T& field, const QJsonObject& message, SynchronizationState::Value& state,
                                      Signal valueSignal, ProbeStateSignal stateSignal)
{
    updateInfoField(field, message, m_probeSignals, valueSignal);
    // Until the radar unit itself is connected, the service's value is all there is to confirm.
    setProbeState(state,
                  m_connectionState == orvexcore::ConnectionState::CONNECTED ? SynchronizationState::WAIT_CONFIRM
                                                                             : SynchronizationState::SYNCHRONIZED,
                  stateSignal);
}

template<typename Optional, typename T>
void ApiClientRadar::updateProbeTelemetryField(Optional& telemetryField, const QJsonObject& message, const T& value,
                                               SynchronizationState::Value& state,
                                               void (RadarTelemetrySignals::*telemetrySignal)(const Optional&),
                                               ProbeStateSignal stateSignal) const
{
    updateTelemetryValue(telemetryField, json::fromObject<Optional>(message, radarDataKey), telemetrySignal);
    const bool confirmed = telemetryField.has_value() && *telemetryField == value;
    setProbeState(state, confirmed ? SynchronizationState::CONFIRMED : SynchronizationState::DIFFERENT, stateSignal);
}

void ApiClientRadar::adjustPowerOnSyncState(int mode) const
{
    const bool powerOn = m_settings.powerOn;
    SynchronizationState::Value state = SynchronizationState::UNKNOWN;
    switch (mode) {
    case RadarMode::OFF:
        state = powerOn ? SynchronizationState::DIFFERENT : SynchronizationState::CONFIRMED;
        break;
    case RadarMode::PROBE:
        state = powerOn ? SynchronizationState::CONFIRMED : SynchronizationState::DIFFERENT;
        break;
    case RadarMode::ON:
    case RadarMode::SCAN:
        state = SynchronizationState::WAIT_CONFIRM;
        break;
    default:
        break;
    }
    setProbeState(m_probeSyncStateData.powerOn, state, &RadarProbeSyncSignals::powerOnStateChanged);
}

void ApiClientRadar::setProbeSyncStateData(RadarProbeSyncStateData data) const
{
    using S = RadarProbeSyncSignals;
    auto& states = m_probeSyncStateData;
    setProbeState(states.powerOn, data.powerOn, &S::powerOnStateChanged);
    setProbeState(states.frequency, data.frequency, &S::frequencyStateChanged);
    setProbeState(states.sensitivity, data.sensitivity, &S::sensitivityStateChanged);
    setProbeState(states.extrapolTime, data.extrapolTime, &S::extrapolTimeStateChanged);
    setProbeState(states.thresholdControl, data.thresholdControl, &S::thresholdControlStateChanged);
    setProbeState(states.amplitudeThreshold, data.amplitudeThreshold, &S::amplitudeThresholdStateChanged);
    setProbeState(states.velocityThreshold, data.velocityThreshold, &S::velocityThresholdStateChanged);
}

void ApiClientRadar::setProbeState(SynchronizationState::Value& state, SynchronizationState::Value value,
                                   ProbeStateSignal stateSignal) const
{
    if (state == value)
        return;
    state = value;
    emit(m_probeSyncSignals.get()->*stateSignal)(state);
}

SynchronizationState::Value ApiClientRadar::powerOnState() const
{
    return m_probeSyncStateData.powerOn;
}

SynchronizationState::Value ApiClientRadar::frequencyState() const
{
    return m_probeSyncStateData.frequency;
}

SynchronizationState::Value ApiClientRadar::sensitivityState() const
{
    return m_probeSyncStateData.sensitivity;
}

SynchronizationState::Value ApiClientRadar::extrapolTimeState() const
{
    return m_probeSyncStateData.extrapolTime;
}

SynchronizationState::Value ApiClientRadar::thresholdControlState() const
{
    return m_probeSyncStateData.thresholdControl;
}

SynchronizationState::Value ApiClientRadar::amplitudeThresholdState() const
{
    return m_probeSyncStateData.amplitudeThreshold;
}

SynchronizationState::Value ApiClientRadar::velocityThresholdState() const
{
    return m_probeSyncStateData.velocityThreshold;
}

ApiClientRadar::ProbeSyncSignalsPin ApiClientRadar::probeSyncSignals() const
{
    return m_probeSyncSignals.get();
}

// Telemetry.

ApiClientRadar::TelemetryData ApiClientRadar::telemetryData() const
{
    return m_telemetryData;
}

ApiClientRadar::TelemetrySignalsPin ApiClientRadar::telemetrySignals() const
{
    return m_telemetrySignals.get();
}

template<typename Optional>
bool ApiClientRadar::updateTelemetryValue(Optional& field, const Optional& value,
                                          void (RadarTelemetrySignals::*valueSignal)(const Optional&)) const
{
    return storeAndAnnounce(field, value, m_telemetrySignals.get(), valueSignal);
}

void ApiClientRadar::emitConditions(
    void (RadarTelemetrySignals::*partialSignal)(const RadarTelemetryData::UnitCondition&),
    RadarTelemetryData::UnitCondition partial) const
{
    emit(m_telemetrySignals.get()->*partialSignal)(partial);
    emit m_telemetrySignals->conditionChanged(m_telemetryData.condition());
}

void ApiClientRadar::updateTelemetryField(const QJsonObject& message)
{
    using Tag = RadarTelemetryData::Tag;
    using T = RadarTelemetrySignals;
    using S = RadarProbeSyncSignals;
    auto& data = m_telemetryData;
    auto& states = m_probeSyncStateData;
    const auto read
        = [&message](auto& field) { return json::fromObject<std::decay_t<decltype(field)>>(message, radarDataKey); };

    const QString tag = json::fromObject<QString>(message, radarTagKey);
    if (tag == Tag::mode) {
        updateTelemetryValue(data.mode, read(data.mode), &T::modeChanged);
        if (data.mode)
            adjustPowerOnSyncState(*data.mode);
    } else if (tag == Tag::frequency) {
        updateProbeTelemetryField(data.frequency, message, m_settings.frequency, states.frequency, &T::frequencyChanged,
                                  &S::frequencyStateChanged);
    } else if (tag == Tag::sensitivity) {
        updateProbeTelemetryField(data.sensitivity, message, m_settings.sensitivity, states.sensitivity,
                                  &T::sensitivityChanged, &S::sensitivityStateChanged);
    } else if (tag == Tag::extrapolTime) {
        updateProbeTelemetryField(data.extrapolTime, message, m_settings.extrapolTime, states.extrapolTime,
                                  &T::extrapolTimeChanged, &S::extrapolTimeStateChanged);
    } else if (tag == Tag::thresholdControl) {
        updateProbeTelemetryField(data.thresholdControl, message, m_settings.thresholdControl, states.thresholdControl,
                                  &T::thresholdControlChanged, &S::thresholdControlStateChanged);
    } else if (tag == Tag::amplitudeThreshold) {
        updateProbeTelemetryField(data.amplitudeThreshold, message, m_settings.amplitudeThreshold,
                                  states.amplitudeThreshold, &T::amplitudeThresholdChanged,
                                  &S::amplitudeThresholdStateChanged);
    } else if (tag == Tag::velocityThreshold) {
        updateProbeTelemetryField(data.velocityThreshold, message, m_settings.velocityThreshold,
                                  states.velocityThreshold, &T::velocityThresholdChanged,
                                  &S::velocityThresholdStateChanged);
    } else if (tag == Tag::cpuLoad) {
        updateTelemetryValue(data.cpuLoad, read(data.cpuLoad), &T::cpuLoadChanged);
    } else if (tag == Tag::temperature) {
        if (updateTelemetryValue(data.temperature, read(data.temperature), &T::temperatureChanged))
            emitConditions(&T::temperatureConditionChanged, data.temperatureCondition());
    } else if (tag == Tag::hardwareStatus) {
        if (updateTelemetryValue(data.hardwareStatus, read(data.hardwareStatus), &T::hardwareStatusChanged))
            emitConditions(&T::hardwareConditionChanged, data.hardwareCondition());
    } else if (tag == Tag::deviceStatus) {
        if (updateTelemetryValue(data.deviceStatus, read(data.deviceStatus), &T::deviceStatusChanged)) {
            if (data.deviceStatus)
                adjustPowerOnSyncState(data.deviceStatus->workMode);
            emitConditions(&T::hardwareConditionChanged, data.hardwareCondition());
        }
    } else if (tag == Tag::clutterLevels) {
        if (updateTelemetryValue(data.clutterLevels, read(data.clutterLevels), &T::clutterLevelsChanged))
            emitConditions(&T::clutterConditionChanged, data.clutterCondition());
    }
}

void ApiClientRadar::setTelemetryData(RadarTelemetryData data) const
{
    using T = RadarTelemetrySignals;
    auto& stored = m_telemetryData;
    updateTelemetryValue(stored.mode, data.mode, &T::modeChanged);
    updateTelemetryValue(stored.frequency, data.frequency, &T::frequencyChanged);
    updateTelemetryValue(stored.sensitivity, data.sensitivity, &T::sensitivityChanged);
    updateTelemetryValue(stored.extrapolTime, data.extrapolTime, &T::extrapolTimeChanged);
    updateTelemetryValue(stored.thresholdControl, data.thresholdControl, &T::thresholdControlChanged);
    updateTelemetryValue(stored.amplitudeThreshold, data.amplitudeThreshold, &T::amplitudeThresholdChanged);
    updateTelemetryValue(stored.velocityThreshold, data.velocityThreshold, &T::velocityThresholdChanged);
}

} // namespace orvexcore
