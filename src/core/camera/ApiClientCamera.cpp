#include "core/camera/ApiClientCamera.h"

#include "core/utils/StoreIfChanged.h"

namespace orvexcore {

using detail::storeIfChanged;

ApiClientCamera::ApiClientCamera(gsl::not_null<DeviceConnection*> connection, CameraSettings settings)
    : m_connection(connection)
    , m_settings(std::move(settings))
    , m_connectionSignals(std::make_unique<ConnectionSignals>())
    , m_orientationSignals(std::make_unique<CameraOrientationSignals>())
    , m_filtersSignals(std::make_unique<CameraFiltersSignals>())
    , m_tracksSignals(std::make_unique<CameraTracksSignals>())
{ }

ApiClientCamera::~ApiClientCamera() = default;

ApiClientCamera::Settings ApiClientCamera::settings() const
{
    return m_settings;
}

void ApiClientCamera::setType(vizor::Vizor::Type type)
{
    m_type = type;
}

void ApiClientCamera::setAddress(const NetworkAddress& address)
{
    if (storeIfChanged(m_settings.address, address))
        emit m_connectionSignals->addressChanged(address);
}

NetworkAddress ApiClientCamera::address() const
{
    return m_settings.address;
}

void ApiClientCamera::setConnected(bool connected)
{
    if (storeIfChanged(m_settings.connectionOn, connected))
        emit m_connectionSignals->connectedChanged(connected);
}

bool ApiClientCamera::connected() const
{
    return m_settings.connectionOn;
}

ApiClientCamera::ConnectionState ApiClientCamera::connectionState() const
{
    return m_connectionState;
}

ApiClientCamera::ConnectionSignalsPin ApiClientCamera::connectionSignals() const
{
    return m_connectionSignals.get();
}

void ApiClientCamera::setControlMode(ControlMode mode)
{
    if (storeIfChanged(m_controlMode, mode))
        emit m_orientationSignals->controlModeChanged(mode);
}

ApiClientCamera::ControlMode ApiClientCamera::controlMode() const
{
    return m_controlMode;
}

// Movements are commands to the camera; until the requests exist there is nothing to keep.
void ApiClientCamera::absoluteMove(double, double, double) { }

void ApiClientCamera::relativeMove(double, double, double) { }

void ApiClientCamera::geoMove(double, double) { }

void ApiClientCamera::moveUp(double) { }

void ApiClientCamera::moveDown(double) { }

void ApiClientCamera::moveLeft(double) { }

void ApiClientCamera::moveRight(double) { }

void ApiClientCamera::moveTo(double, double) { }

void ApiClientCamera::continuousMove(double, double) { }

void ApiClientCamera::stopMove() { }

void ApiClientCamera::zoomIn(double) { }

void ApiClientCamera::zoomOut(double) { }

void ApiClientCamera::wiper() { }

void ApiClientCamera::calibration() { }

void ApiClientCamera::saveConfigs() { }

ApiClientCamera::OrientationSignalsPin ApiClientCamera::orientationSignals() const
{
    return m_orientationSignals.get();
}

void ApiClientCamera::setRadarFilters(const RadarFilters& filters)
{
    if (storeIfChanged(m_radarFilters, filters))
        emit m_filtersSignals->radarFiltersChanged(filters);
}

ApiClientCamera::RadarFilters ApiClientCamera::radarFilters() const
{
    return m_radarFilters;
}

void ApiClientCamera::saveFilters() { }

void ApiClientCamera::setCameraParams(const CameraParams& params)
{
    if (storeIfChanged(m_cameraParams, params))
        emit m_filtersSignals->cameraParamsChanged(params);
}

ApiClientCamera::CameraParams ApiClientCamera::cameraParams() const
{
    return m_cameraParams;
}

void ApiClientCamera::setGroundFilters(const GroundFilters& filters)
{
    if (storeIfChanged(m_groundFilters, filters))
        emit m_filtersSignals->groundFiltersChanged(filters);
}

ApiClientCamera::GroundFilters ApiClientCamera::groundFilters() const
{
    return m_groundFilters;
}

void ApiClientCamera::setTypesConfig(const TypesConfig& config)
{
    if (storeIfChanged(m_typesConfig, config))
        emit m_filtersSignals->typesConfigChanged(config);
}

ApiClientCamera::TypesConfig ApiClientCamera::typesConfig() const
{
    return m_typesConfig;
}

void ApiClientCamera::setAlarmSettings(const AlarmSettings& settings)
{
    if (storeIfChanged(m_alarmSettings, settings))
        emit m_filtersSignals->alarmSettingsChanged(settings);
}

ApiClientCamera::AlarmSettings ApiClientCamera::alarmSettings() const
{
    return m_alarmSettings;
}

ApiClientCamera::FiltersSignalsPin ApiClientCamera::filtersSignals() const
{
    return m_filtersSignals.get();
}

void ApiClientCamera::setNextTrack() { }

void ApiClientCamera::setCurrentTrack(int id)
{
    if (storeIfChanged(m_currentTrack, id))
        emit m_tracksSignals->currentTrackChanged(id);
}

void ApiClientCamera::setForcingTrack(int) { }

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
