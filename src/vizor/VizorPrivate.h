#pragma once

#include <vizor/Vizor>

#include "protocol.pb.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <iosfwd>

namespace protocol {
std::ostream& operator<<(std::ostream& output, const protocol::struct156& data);
} // namespace protocol

namespace vizor {

/// The camera's login as the tracker's login message carries it.
struct CameraLoginSettings
{
    QString login = "admin";
    QString password; ///< empty until configured; never logged
    QString profile = "main";
    QString onvifUrl = "onvif/device_service";
    QString rtspUrl = "www";
    QString ip = "0.0.0.0";
    qint32 port = 0;
};

/// One received detection class entry in record form; a wire class id outside 0 to 3 is logged
/// and leaves the id at its default.
DetectionClassParam convertDetectionClassParam(const protocol::DetectionClassParam& protocolParam);

/// The session behind the facade: what is known of the peer, what waits to be sent to it, the
/// reception of its packets and the building of the answers.
class VizorPrivate : public QObject
{
    Q_OBJECT

public:
    enum OrientationMode
    {
        Velocity = 0,
        Angle = 1,
        GroundAngle = 2
    };

    /// Below this the tracker's drive does not move; a slow two-axis velocity is raised to it.
    static constexpr float MinimumSpeed = 0.05f;
    /// Undecodable packets tolerated on one connection before it is renewed.
    static constexpr std::size_t ProtobufErrorLimit = 9;

    VizorPrivate(Vizor* parent, Vizor::Type type);
    ~VizorPrivate() override;

    Vizor::Type type() const;
    void setType(Vizor::Type type);
    NetworkConnection* connection() const;
    void start();
    void stop();

    Vizor::ControlMode getControlMode() const;
    void setControlMode(Vizor::ControlMode mode);

    RadarFilters getRadarFilters() const;
    void setRadarFilters(const RadarFilters& filters);
    void saveFilters();
    CameraParams getCameraParams() const;
    void setCameraParams(const CameraParams& params);
    GroundFilters getGroundFilters() const;
    void setGroundFilters(const GroundFilters& filters);
    TypesConfig getTypesConfig() const;
    void setTypesConfig(const TypesConfig& config);
    AlarmSettings getAlarmSettings() const;
    void setAlarmSettings(const AlarmSettings& settings);
    TrackingData getTrackingData() const;
    void setTrackingData(const TrackingData& data);

    Vizor::TracksList getTracks() const;
    oculon::Track::ID getCurrentTrack() const;
    void setCurrentTrack(oculon::Track::ID id);
    void setForcingTrack(oculon::Track::ID id);
    void setNextTrack();

    // Pointing requests.
    Vector3d& velocity();
    const Vector3d& ptzCoords() const;
    void setVelocityMode();
    void absoluteMove(float pan, float tilt, float zoom);
    void relativeMove(float panDiff, float tiltDiff, float zoomDiff);
    void geoMove(float azimuth, float distance);
    void moveLeft(float speed);
    void moveRight(float speed);
    void moveUp(float speed);
    void moveDown(float speed);
    void moveTo(float xSpeed, float ySpeed);
    void continuousMove(double xSpeed, double ySpeed);
    void stopMove();
    void zoomIn(float speed);
    void zoomOut(float speed);

    // One-shot commands, sent with the next answer.
    void wiper();
    void calibration();
    void saveConfigs();

    /// Runs each time the connection comes up.
    void reinit();
    /// Builds, logs and sends the answer to the packet just received.
    void preparePacket();
    /// Raises a slow two-axis velocity to the drive's minimum speed.
    void checkVelocitySpeed();

    static void initCameraAuthorizationParams(protocol::CameraAuthorizationParams* params,
                                              const CameraLoginSettings& settings = CameraLoginSettings());

    // Conversions between the session's records and the protocol messages.
    void initCameraParamsFromPacketData(const protocol::CameraParams& cameraParams);
    void initPacketDataFromCameraParams(protocol::CameraParams* cameraParams) const;
    void initRadarFiltersFromPacketData(const protocol::RadarFilters& radarFilters);
    void initPacketDataFromRadarFilters(protocol::RadarFilters* radarFilters) const;
    void initGroundFiltersFromPacketData(const protocol::GroundFilters& groundFilters);
    void initPacketDataFromGroundFilters(protocol::GroundFilters* groundFilters) const;
    void initTypesConfigFromPacketData(const protocol::TypesConfig& typesConfig);
    void initPacketDataFromTypesConfig(protocol::TypesConfig* typesConfig) const;
    void initAlarmSettingsFromPacketData(const protocol::AlarmSettings& alarmSettings);
    void initPacketDataFromAlarmSettings(protocol::AlarmSettings* alarmSettings) const;
    void initTrackingDataFromPacketData(const protocol::TrackingData& trackingData);
    void initPacketDataFromTrackingData(protocol::TrackingData* trackingData) const;

    void changeRawOrientation(const protocol::SendingData& data);
    AirTrackPoint parseAirTrackPoint(const protocol::struct156& point) const;
    template<typename Point>
    void addTrack(const Point& point);

private slots:
    void packetReceivedHandler(const QByteArray& packet);

private:
    Vizor* const q_ptr;
    Vizor::Type m_type;
    NetworkConnection* const m_connection;
    Vizor::ControlMode m_controlMode = Vizor::TrackingMode;
    Vector3d m_velocity;
    bool m_velocityChanged = false;
    Vector3d m_ptzCoords;
    float m_cameraAzimuth = 0;
    float m_cameraElevation = 0;
    float m_cameraZoom = 0;
    bool m_filtersReceived = false;
    RadarFilters m_filters;
    bool m_filtersChanged = false;
    bool m_saveFilters = false;
    CameraParams m_cameraParams;
    bool m_cameraParamsChanged = false;
    GroundFilters m_groundFilters;
    bool m_groundFiltersChanged = false;
    TypesConfig m_typesConfig;
    bool m_typesConfigChanged = false;
    AlarmSettings m_alarmSettings;
    bool m_alarmSettingsChanged = false;
    Vizor::TracksList m_tracks;
    oculon::Track::ID m_currentTrackId = 0;
    oculon::Track::ID m_newCurrentTrackId = 0;
    bool m_currentTrackIdChanged = false;
    bool m_nextTrack = false;
    bool m_wiper = false;
    bool m_calibration = false;
    bool m_saveConfigs = false;
    float m_targetX = 0;
    float m_targetY = 0;
    float m_targetZ = 0;
    bool m_targetChanged = false;
    OrientationMode m_orientationMode = Velocity;
    bool m_targetOrientation = false;
    bool m_continuousMove = false;
    TrackingData m_trackingData;
    bool m_trackingDataChanged = false;
    std::size_t m_protobufErrorCount = 0;
};

} // namespace vizor
