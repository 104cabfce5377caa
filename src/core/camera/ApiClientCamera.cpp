#include "core/camera/ApiClientCamera.h"

#include "core/ServiceSettings.h"
#include "core/devices/DeviceConnection.h"
#include "core/utils/AnnouncedField.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <log/Log2>
#include <qt/Strings>

namespace orvexcore {

using appkit::logger::SeverityLevel;
using detail::readAndAnnounce;
using detail::storeAndAnnounce;

namespace {

const QString cameraDataKey = QStringLiteral("data");
const QString cameraSpeedKey = QStringLiteral("speed");
const QString cameraXSpeedKey = QStringLiteral("xSpeed");
const QString cameraYSpeedKey = QStringLiteral("ySpeed");
const QString cameraIdKey = QStringLiteral("id");

} // namespace

template<typename Field, typename Value, typename Holder, typename Signal>
void ApiClientCamera::setInternalField(Field& field, Value&& value, const std::unique_ptr<Holder>& emitter,
                                       Signal signalMethod)
{
    storeAndAnnounce(field, std::forward<Value>(value), emitter.get(), signalMethod);
}

template<typename Field, typename Value, typename Holder, typename Signal>
void ApiClientCamera::setCommonField(Field& field, Value&& value, const std::unique_ptr<Holder>& emitter,
                                     Signal signalMethod, const QString& restMethod, const QString& restParameter)
{
    // Shown at once and never taken back: the service's own value comes with its topic. Queued
    // behind the writes before it: sent side by side, an older value could reach the service
    // last and stay.
    setInternalField(field, std::forward<Value>(value), emitter, signalMethod);
    command(restMethod, QJsonObject {{restParameter, json::toValue(field)}});
}

template<typename Field, typename Holder, typename Signal>
std::function<void(const QJsonObject&)>
ApiClientCamera::updateInfoField(Field& field, const std::unique_ptr<Holder>& emitter, Signal signalMethod)
{
    Holder* holder = emitter.get();
    return [&field, holder, signalMethod](const QJsonObject& object) {
        readAndAnnounce(field, object, holder, signalMethod);
    };
}

ApiClientCamera::ApiClientCamera(gsl::not_null<const DeviceConnection*> restClient, CameraSettings settings)
    : m_settings(std::move(settings))
    , m_connectionSignals(std::make_unique<ConnectionSignals>())
    , m_orientationSignals(std::make_unique<CameraOrientationSignals>())
    , m_filtersSignals(std::make_unique<CameraFiltersSignals>())
    , m_tracksSignals(std::make_unique<CameraTracksSignals>())
    , m_restClient(restClient)
    , m_link(restClient)
{
    setupConnectionControl();
    setupOrientationControl();
    setupFiltersControl();
    setupTracksControl();
    setupFieldsInit();
}

ApiClientCamera::~ApiClientCamera() = default;

// Transport.

void ApiClientCamera::get(const QString& operation, const SyncHandler& handler) const
{
    m_link.get(operation, handler);
}

void ApiClientCamera::post(const QString& operation, const QJsonObject& body) const
{
    m_link.post(operation, body);
}

void ApiClientCamera::post(const QString& operation, const QJsonObject& body,
                           const std::function<void(int)>& errorHandler) const
{
    m_link.post(operation, body, errorHandler);
}

QString ApiClientCamera::settingName(const char* settingTag)
{
    return ServiceSettings::settingName(ServiceSettings::Tag::camera, settingTag);
}

void ApiClientCamera::checkControlField(const bool& field, const QJsonObject& object, const char* tag) const
{
    if (json::fromObject<bool>(object, cameraDataKey) == field)
        return;
    // The client's value stands; the service only hears of it with the next change.
    APPKIT_LOG(SeverityLevel::Warning) << "Device "
                                       << " client " << settingName(tag)
                                       << " setting is different from service setting";
}

// Set-up.

void ApiClientCamera::setupConnectionControl()
{
    m_link.subscribe(QStringLiteral("camera/connected_data"), [this](const QJsonObject& object) {
        checkControlField(m_settings.connectionOn, object, "connection_on");
    });
    m_link.subscribe(QStringLiteral("camera/connection_state_data"),
                     [this](const QJsonObject& object) { updateConnectionState(object); });
}

void ApiClientCamera::setupOrientationControl()
{
    m_link.subscribe(
        QStringLiteral("camera/control_mode_data"),
        updateInfoField(m_controlMode, m_orientationSignals, &CameraOrientationSignals::controlModeChanged));
    m_link.subscribe(QStringLiteral("camera/orientation_data"),
                     [this](const QJsonObject& message) { notifyOrientation(message); });
    m_link.subscribe(QStringLiteral("camera/raw_orientation_data"),
                     [this](const QJsonObject& message) { rawNotifyOrientation(message); });
}

void ApiClientCamera::setupFiltersControl()
{
    const auto& f = m_filtersSignals;
    m_link.subscribe(QStringLiteral("camera/radar_filters_data"),
                     updateInfoField(m_radarFilters, f, &CameraFiltersSignals::radarFiltersChanged));
    m_link.subscribe(QStringLiteral("camera/camera_params_data"),
                     updateInfoField(m_cameraParams, f, &CameraFiltersSignals::cameraParamsChanged));
    m_link.subscribe(QStringLiteral("camera/ground_filters_data"),
                     updateInfoField(m_groundFilters, f, &CameraFiltersSignals::groundFiltersChanged));
    m_link.subscribe(QStringLiteral("camera/types_config_data"),
                     updateInfoField(m_typesConfig, f, &CameraFiltersSignals::typesConfigChanged));
    m_link.subscribe(QStringLiteral("camera/alarm_settings_data"),
                     updateInfoField(m_alarmSettings, f, &CameraFiltersSignals::alarmSettingsChanged));
}

void ApiClientCamera::setupTracksControl()
{
    m_link.subscribe(QStringLiteral("camera/tracks_data"),
                     updateInfoField(m_tracks, m_tracksSignals, &CameraTracksSignals::tracksChanged));
    m_link.subscribe(QStringLiteral("camera/current_track_data"),
                     updateInfoField(m_currentTrack, m_tracksSignals, &CameraTracksSignals::currentTrackChanged));
}

void ApiClientCamera::setupFieldsInit()
{
    const auto& f = m_filtersSignals;
    m_fetches = {
        {QStringLiteral("camera/get_control_mode"),
         updateInfoField(m_controlMode, m_orientationSignals, &CameraOrientationSignals::controlModeChanged)},
        {QStringLiteral("camera/get_radar_filters"),
         updateInfoField(m_radarFilters, f, &CameraFiltersSignals::radarFiltersChanged)},
        {QStringLiteral("camera/get_camera_params"),
         updateInfoField(m_cameraParams, f, &CameraFiltersSignals::cameraParamsChanged)},
        {QStringLiteral("camera/get_ground_filters"),
         updateInfoField(m_groundFilters, f, &CameraFiltersSignals::groundFiltersChanged)},
        {QStringLiteral("camera/get_types_config"),
         updateInfoField(m_typesConfig, f, &CameraFiltersSignals::typesConfigChanged)},
        {QStringLiteral("camera/get_alarm_settings"),
         updateInfoField(m_alarmSettings, f, &CameraFiltersSignals::alarmSettingsChanged)},
        {QStringLiteral("camera/get_current_track"),
         updateInfoField(m_currentTrack, m_tracksSignals, &CameraTracksSignals::currentTrackChanged)},
        {QStringLiteral("camera/get_tracks"),
         updateInfoField(m_tracks, m_tracksSignals, &CameraTracksSignals::tracksChanged)},
    };
    // The GETs carry the token: they wait for the login as well as for the connection.
    m_link.onReadyForRequests([this] {
        for (const auto& [route, handler] : m_fetches)
            get(route, handler);
    });
    m_link.onStateChanged([this](DeviceConnectionState::Value state) {
        if (state != DeviceConnectionState::CONNECTED)
            dropCommands();
    });
}

// General and connection control.

ApiClientCamera::Settings ApiClientCamera::settings() const
{
    return m_settings;
}

void ApiClientCamera::setType(vizor::Vizor::Type)
{
    // The device service knows its camera's type; the client's view of it changes nothing there.
}

void ApiClientCamera::setAddress(const NetworkAddress& address)
{
    setCommonField(m_settings.address, address, m_connectionSignals, &ConnectionSignals::addressChanged,
                   QStringLiteral("camera/set_address"), QStringLiteral("address"));
}

NetworkAddress ApiClientCamera::address() const
{
    return m_settings.address;
}

void ApiClientCamera::setConnected(bool connected)
{
    setCommonField(m_settings.connectionOn, connected, m_connectionSignals, &ConnectionSignals::connectedChanged,
                   QStringLiteral("camera/set_try_to_connect"), QStringLiteral("connected"));
}

bool ApiClientCamera::connected() const
{
    return m_settings.connectionOn;
}

ApiClientCamera::ConnectionState ApiClientCamera::connectionState() const
{
    if (!m_connectionStateIsSync) {
        get(QStringLiteral("camera/get_connection_state"), [this](const QJsonObject& reply) {
            // Marked before the reply is read: an unreadable reply does not ask again either.
            m_connectionStateIsSync = true;
            applyConnectionState(reply);
        });
    }
    return m_connectionState;
}

ApiClientCamera::ConnectionSignalsPin ApiClientCamera::connectionSignals() const
{
    return m_connectionSignals.get();
}

void ApiClientCamera::updateConnectionState(const QJsonObject& object)
{
    if (applyConnectionState(object) && m_connectionState == orvexcore::ConnectionState::DISCONNECTED)
        m_connectionStateIsSync = false;
}

bool ApiClientCamera::applyConnectionState(const QJsonObject& object) const
{
    return readAndAnnounce(m_connectionState, object, m_connectionSignals.get(),
                           &ConnectionSignals::connectionStateChanged);
}

// Orientation.

void ApiClientCamera::setControlMode(ControlMode mode)
{
    setCommonField(m_controlMode, mode, m_orientationSignals, &CameraOrientationSignals::controlModeChanged,
                   QStringLiteral("camera/set_control_mode"), QStringLiteral("mode"));
}

ApiClientCamera::ControlMode ApiClientCamera::controlMode() const
{
    return m_controlMode;
}

void ApiClientCamera::absoluteMove(double pan, double tilt, double zoom)
{
    command(QStringLiteral("camera/absolute_move"), {{"pan", pan}, {"tilt", tilt}, {"zoom", zoom}});
}

void ApiClientCamera::relativeMove(double panDiff, double tiltDiff, double zoomDiff)
{
    command(QStringLiteral("camera/relative_move"),
            {{"pan_diff", panDiff}, {"tilt_diff", tiltDiff}, {"zoom_diff", zoomDiff}});
}

void ApiClientCamera::geoMove(double azimuth, double distance)
{
    command(QStringLiteral("camera/geo_move"), {{"azimuth", azimuth}, {"distance", distance}});
}

void ApiClientCamera::moveUp(double speed)
{
    command(QStringLiteral("camera/move_up"), {{cameraSpeedKey, speed}});
}

void ApiClientCamera::moveDown(double speed)
{
    command(QStringLiteral("camera/move_down"), {{cameraSpeedKey, speed}});
}

void ApiClientCamera::moveLeft(double speed)
{
    command(QStringLiteral("camera/move_left"), {{cameraSpeedKey, speed}});
}

void ApiClientCamera::moveRight(double speed)
{
    command(QStringLiteral("camera/move_right"), {{cameraSpeedKey, speed}});
}

void ApiClientCamera::moveTo(double xSpeed, double ySpeed)
{
    command(QStringLiteral("camera/move_to"), {{cameraXSpeedKey, xSpeed}, {cameraYSpeedKey, ySpeed}});
}

void ApiClientCamera::continuousMove(double xSpeed, double ySpeed)
{
    command(QStringLiteral("camera/continuous_move"), {{cameraXSpeedKey, xSpeed}, {cameraYSpeedKey, ySpeed}});
}

void ApiClientCamera::stopMove()
{
    command(QStringLiteral("camera/stop_move"));
}

void ApiClientCamera::zoomIn(double speed)
{
    command(QStringLiteral("camera/zoom_in"), {{cameraSpeedKey, speed}});
}

void ApiClientCamera::zoomOut(double speed)
{
    command(QStringLiteral("camera/zoom_out"), {{cameraSpeedKey, speed}});
}

void ApiClientCamera::wiper()
{
    command(QStringLiteral("camera/wiper"));
}

void ApiClientCamera::calibration()
{
    command(QStringLiteral("camera/calibration"));
}

void ApiClientCamera::saveConfigs()
{
    command(QStringLiteral("camera/save_configs"));
}

ApiClientCamera::OrientationSignalsPin ApiClientCamera::orientationSignals() const
{
    return m_orientationSignals.get();
}

void ApiClientCamera::notifyOrientation(const QJsonObject& message)
{
    const QJsonObject data = message.value(cameraDataKey).toObject();
    const double azimuth = json::fromObject<double>(data, QStringLiteral("azimuth"));
    const double elevation = json::fromObject<double>(data, QStringLiteral("elevation"));
    const double zoom = json::fromObject<double>(data, QStringLiteral("zoom"));
    emit m_orientationSignals->orientationChanged(azimuth, elevation, zoom);
}

void ApiClientCamera::rawNotifyOrientation(const QJsonObject& message)
{
    const QJsonObject data = message.value(cameraDataKey).toObject();
    const double pan = json::fromObject<double>(data, QStringLiteral("pan"));
    const double tilt = json::fromObject<double>(data, QStringLiteral("tilt"));
    const double zoomScale = json::fromObject<double>(data, QStringLiteral("zoomScale"));
    emit m_orientationSignals->rawOrientationChanged(pan, tilt, zoomScale);
}

void ApiClientCamera::command(const QString& route, const QJsonObject& body)
{
    // Dropped like every request while the device is not connected.
    if (!m_link.connected())
        return;
    m_commands.push_back({route, body});
    sendNextCommand();
}

void ApiClientCamera::sendNextCommand()
{
    if (m_commandInFlight || m_commands.empty())
        return;
    if (!m_link.connected()) {
        dropCommands();
        return;
    }
    const Command next = std::move(m_commands.front());
    m_commands.pop_front();
    m_commandInFlight = true;
    const quint64 serial = ++m_commandSerial;
    m_link.post(next.route, next.body, {}, [this, serial] {
        if (serial != m_commandSerial)
            return;
        m_commandInFlight = false;
        sendNextCommand();
    });
}

void ApiClientCamera::dropCommands()
{
    m_commands.clear();
    m_commandInFlight = false;
    ++m_commandSerial;
}

// Filters.

void ApiClientCamera::setRadarFilters(const RadarFilters& filters)
{
    setCommonField(m_radarFilters, filters, m_filtersSignals, &CameraFiltersSignals::radarFiltersChanged,
                   QStringLiteral("camera/set_radar_filters"), QStringLiteral("filters"));
}

ApiClientCamera::RadarFilters ApiClientCamera::radarFilters() const
{
    return m_radarFilters;
}

void ApiClientCamera::saveFilters()
{
    post(QStringLiteral("camera/save_filters"), QJsonObject());
}

void ApiClientCamera::setCameraParams(const CameraParams& params)
{
    setCommonField(m_cameraParams, params, m_filtersSignals, &CameraFiltersSignals::cameraParamsChanged,
                   QStringLiteral("camera/set_camera_params"), QStringLiteral("params"));
}

ApiClientCamera::CameraParams ApiClientCamera::cameraParams() const
{
    return m_cameraParams;
}

void ApiClientCamera::setGroundFilters(const GroundFilters& filters)
{
    setCommonField(m_groundFilters, filters, m_filtersSignals, &CameraFiltersSignals::groundFiltersChanged,
                   QStringLiteral("camera/set_ground_filters"), QStringLiteral("filters"));
}

ApiClientCamera::GroundFilters ApiClientCamera::groundFilters() const
{
    return m_groundFilters;
}

void ApiClientCamera::setTypesConfig(const TypesConfig& config)
{
    setCommonField(m_typesConfig, config, m_filtersSignals, &CameraFiltersSignals::typesConfigChanged,
                   QStringLiteral("camera/set_types_config"), QStringLiteral("config"));
}

ApiClientCamera::TypesConfig ApiClientCamera::typesConfig() const
{
    return m_typesConfig;
}

void ApiClientCamera::setAlarmSettings(const AlarmSettings& settings)
{
    setCommonField(m_alarmSettings, settings, m_filtersSignals, &CameraFiltersSignals::alarmSettingsChanged,
                   QStringLiteral("camera/set_alarm_settings"), QStringLiteral("settings"));
}

ApiClientCamera::AlarmSettings ApiClientCamera::alarmSettings() const
{
    return m_alarmSettings;
}

ApiClientCamera::FiltersSignalsPin ApiClientCamera::filtersSignals() const
{
    return m_filtersSignals.get();
}

// Tracks: commands only; the values come back from the service.

void ApiClientCamera::setNextTrack()
{
    post(QStringLiteral("camera/set_next_track"), QJsonObject());
}

void ApiClientCamera::setCurrentTrack(int id)
{
    post(QStringLiteral("camera/set_current_track"), {{cameraIdKey, id}});
}

void ApiClientCamera::setForcingTrack(int id)
{
    post(QStringLiteral("camera/set_forcing_track"), {{cameraIdKey, id}});
}

int ApiClientCamera::currentTrack() const
{
    return m_currentTrack;
}

ApiClientCamera::TracksList ApiClientCamera::tracks() const
{
    return m_tracks;
}

ApiClientCamera::TracksSignalsPin ApiClientCamera::tracksSignals() const
{
    return m_tracksSignals.get();
}

} // namespace orvexcore
