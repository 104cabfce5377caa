#pragma once

#include "core/camera/Vizor.h"

#include <gsl/pointers>

#include <memory>

namespace orvexcore {

class DeviceConnection;

/// The client side of a device service's camera interface. For now it keeps what it is given
/// and announces changes through its signal holders; it sends nothing to the service yet.
/// It must not outlive the connection.
class ApiClientCamera : public Vizor
{
public:
    ApiClientCamera(gsl::not_null<DeviceConnection*> connection, CameraSettings settings);
    ~ApiClientCamera() override;

private:
    // CameraGeneralControl
    Settings settings() const override;
    void setType(vizor::Vizor::Type type) override;

    // ConnectionControl
    void setAddress(const NetworkAddress& address) override;
    NetworkAddress address() const override;
    void setConnected(bool connected) override;
    bool connected() const override;
    ConnectionState connectionState() const override;
    ConnectionSignalsPin connectionSignals() const override;

    // CameraOrientationControl
    void setControlMode(ControlMode mode) override;
    ControlMode controlMode() const override;
    void absoluteMove(double pan, double tilt, double zoom) override;
    void relativeMove(double panDiff, double tiltDiff, double zoomDiff) override;
    void geoMove(double azimuth, double distance) override;
    void moveUp(double speed) override;
    void moveDown(double speed) override;
    void moveLeft(double speed) override;
    void moveRight(double speed) override;
    void moveTo(double xSpeed, double ySpeed) override;
    void continuousMove(double xSpeed, double ySpeed) override;
    void stopMove() override;
    void zoomIn(double speed) override;
    void zoomOut(double speed) override;
    void wiper() override;
    void calibration() override;
    void saveConfigs() override;
    OrientationSignalsPin orientationSignals() const override;

    // CameraFiltersControl
    void setRadarFilters(const RadarFilters& filters) override;
    RadarFilters radarFilters() const override;
    void saveFilters() override;
    void setCameraParams(const CameraParams& params) override;
    CameraParams cameraParams() const override;
    void setGroundFilters(const GroundFilters& filters) override;
    GroundFilters groundFilters() const override;
    void setTypesConfig(const TypesConfig& config) override;
    TypesConfig typesConfig() const override;
    void setAlarmSettings(const AlarmSettings& settings) override;
    AlarmSettings alarmSettings() const override;
    FiltersSignalsPin filtersSignals() const override;

    // CameraTracksControl
    void setNextTrack() override;
    void setCurrentTrack(int id) override;
    void setForcingTrack(int id) override;
    int currentTrack() const override;
    TracksList tracks() const override;
    TracksSignalsPin tracksSignals() const override;

    gsl::not_null<DeviceConnection*> m_connection;
    CameraSettings m_settings;
    vizor::Vizor::Type m_type = vizor::Vizor::Unknown;
    ConnectionState m_connectionState = orvexcore::ConnectionState::DISCONNECTED;
    ControlMode m_controlMode = vizor::Vizor::TrackingMode;
    RadarFilters m_radarFilters;
    CameraParams m_cameraParams;
    GroundFilters m_groundFilters;
    TypesConfig m_typesConfig;
    AlarmSettings m_alarmSettings;
    int m_currentTrack = -1;
    TracksList m_tracks;
    const std::unique_ptr<ConnectionSignals> m_connectionSignals;
    const std::unique_ptr<CameraOrientationSignals> m_orientationSignals;
    const std::unique_ptr<CameraFiltersSignals> m_filtersSignals;
    const std::unique_ptr<CameraTracksSignals> m_tracksSignals;
};

} // namespace orvexcore
