#pragma once

#include <core/camera/Vizor.h>

#include <QString>
#include <QVariantList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace zelttest {

/// One call a fake facet received: the operation's name and its arguments.
struct FacetCall
{
    QString name;
    QVariantList args;

    bool operator==(const FacetCall& other) const { return name == other.name && args == other.args; }
};

/// A camera's control of the client's interfaces without a device service behind it. Every call
/// is noted in calls, with its arguments (a group setter notes the group's name only; the group
/// is kept in the public value). A group or mode setter stores a value that differs and emits
/// its holder's signal synchronously, as the camera API client does. Values and holders are
/// public, so that a test can set values silently and send any notification, a repeated value
/// included. Made through std::make_shared, so that adapters can hold it weakly and see it go.
class FakeCameraFacets : public orvexcore::Vizor
{
public:
    FakeCameraFacets();
    ~FakeCameraFacets() override;

    // CameraGeneralControl
    Settings settings() const override;
    void setType(vizor::Vizor::Type type) override;

    // ConnectionControl
    void setAddress(const orvexcore::NetworkAddress& value) override;
    orvexcore::NetworkAddress address() const override;
    void setConnected(bool value) override;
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

    /// The names of the calls, in order.
    QStringList callNames() const;

    std::vector<FacetCall> calls;
    /// When set, every steering or tracks command throws std::runtime_error after noting itself.
    bool throwOnCommand = false;

    ControlMode controlModeValue = vizor::Vizor::TrackingMode;
    RadarFilters radarFiltersValue;
    CameraParams cameraParamsValue;
    GroundFilters groundFiltersValue;
    TypesConfig typesConfigValue {};
    AlarmSettings alarmSettingsValue {};
    TracksList tracksValue;
    int currentTrackValue = 0;
    ConnectionState connectionStateValue = orvexcore::ConnectionState::CONNECTED;

    std::unique_ptr<orvexcore::ConnectionSignals> connectionHolder;
    std::unique_ptr<orvexcore::CameraOrientationSignals> orientationHolder;
    std::unique_ptr<orvexcore::CameraFiltersSignals> filtersHolder;
    std::unique_ptr<orvexcore::CameraTracksSignals> tracksHolder;

private:
    void command(const char* name, QVariantList args = {});
};

} // namespace zelttest
