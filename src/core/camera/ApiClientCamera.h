#pragma once

#include "core/camera/Vizor.h"
#include "core/devices/DeviceApiLink.h"

#include <gsl/pointers>

#include <QJsonObject>

#include <deque>
#include <functional>
#include <memory>

namespace orvexcore {

class DeviceConnection;

/// The client side of a device service's camera interface: keeps the camera's values, refreshes
/// them on every connection and from the service's camera topics, and turns every command and
/// setting of the operator into one request through the device's connection. The device creates
/// it over its own connection, which must outlive it. Used only through its interfaces.
class ApiClientCamera : public Vizor
{
public:
    using SyncHandler = std::function<void(QJsonObject)>;

    ApiClientCamera(gsl::not_null<const DeviceConnection*> restClient, CameraSettings settings);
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

    // Transport
    void get(const QString& operation, const SyncHandler& handler) const;
    void post(const QString& operation, const QJsonObject& body) const;
    void post(const QString& operation, const QJsonObject& body, const std::function<void(int)>& errorHandler) const;

    // Field store
    template<typename Field, typename Value, typename Holder, typename Signal>
    void setCommonField(Field& field, Value&& value, const std::unique_ptr<Holder>& emitter, Signal signalMethod,
                        const QString& restMethod, const QString& restParameter);
    template<typename Field, typename Value, typename Holder, typename Signal>
    void setInternalField(Field& field, Value&& value, const std::unique_ptr<Holder>& emitter, Signal signalMethod);
    /// The update from the service as a handler of a topic or a GET answer.
    template<typename Field, typename Holder, typename Signal>
    std::function<void(const QJsonObject&)> updateInfoField(Field& field, const std::unique_ptr<Holder>& emitter,
                                                            Signal signalMethod);
    void checkControlField(const bool& field, const QJsonObject& object, const char* tag) const;
    static QString settingName(const char* settingTag);

    void setupConnectionControl();
    void setupOrientationControl();
    void setupFiltersControl();
    void setupTracksControl();
    void setupFieldsInit();

    void updateConnectionState(const QJsonObject& object);
    /// The cached state from a pushed message or a GET answer; true when it changed.
    bool applyConnectionState(const QJsonObject& object) const;
    void notifyOrientation(const QJsonObject& message);
    void rawNotifyOrientation(const QJsonObject& message);

    /// Orientation commands and value writes leave in call order, one at a time: a stop must not
    /// overtake its move, nor an older value a newer one.
    void command(const QString& route, const QJsonObject& body = QJsonObject());
    void sendNextCommand();
    void dropCommands();

    CameraSettings m_settings;
    mutable bool m_connectionStateIsSync = false;
    mutable ConnectionState m_connectionState = orvexcore::ConnectionState::DISCONNECTED;
    ControlMode m_controlMode = vizor::Vizor::TrackingMode;
    RadarFilters m_radarFilters;
    CameraParams m_cameraParams;
    GroundFilters m_groundFilters;
    TypesConfig m_typesConfig;
    AlarmSettings m_alarmSettings;
    int m_currentTrack = 0;
    TracksList m_tracks;
    const std::unique_ptr<ConnectionSignals> m_connectionSignals;
    const std::unique_ptr<CameraOrientationSignals> m_orientationSignals;
    const std::unique_ptr<CameraFiltersSignals> m_filtersSignals;
    const std::unique_ptr<CameraTracksSignals> m_tracksSignals;
    const gsl::not_null<const DeviceConnection*> m_restClient;

    struct Command
    {
        QString route;
        QJsonObject body;
    };
    std::deque<Command> m_commands;
    bool m_commandInFlight = false;
    /// Tells the answer of the command in flight from one that a dropped queue left behind.
    quint64 m_commandSerial = 0;
    /// The initial GETs of every connection, in their order.
    std::vector<std::pair<QString, std::function<void(const QJsonObject&)>>> m_fetches;
    /// Declared last so that it ends first: no topic, reaction or answer reaches the members above
    /// once the destructor has begun.
    DeviceApiLink m_link;
};

} // namespace orvexcore
