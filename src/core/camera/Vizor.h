#pragma once

#include "core/ConnectionControl.h"
#include "core/camera/CameraSettings.h"
#include "core/camera/CameraSignals.h"

#include <gsl/pointers>

namespace orvexcore {

/// The camera part of the device's settings, and the kind of radar the camera works with.
class CameraGeneralControl
{
public:
    using Settings = CameraSettings;

    virtual ~CameraGeneralControl() = default;
    virtual Settings settings() const = 0;
    virtual void setType(vizor::Vizor::Type type) = 0;
};

/// Steering of the camera.
class CameraOrientationControl
{
public:
    using ControlMode = vizor::Vizor::ControlMode;
    using OrientationSignalsPin = gsl::not_null<const CameraOrientationSignals*>;

    virtual ~CameraOrientationControl() = default;
    virtual void setControlMode(ControlMode mode) = 0;
    virtual ControlMode controlMode() const = 0;
    virtual void absoluteMove(double pan, double tilt, double zoom) = 0;
    virtual void relativeMove(double panDiff, double tiltDiff, double zoomDiff) = 0;
    virtual void geoMove(double azimuth, double distance) = 0;
    virtual void moveUp(double speed) = 0;
    virtual void moveDown(double speed) = 0;
    virtual void moveLeft(double speed) = 0;
    virtual void moveRight(double speed) = 0;
    virtual void moveTo(double xSpeed, double ySpeed) = 0;
    virtual void continuousMove(double xSpeed, double ySpeed) = 0;
    virtual void stopMove() = 0;
    virtual void zoomIn(double speed) = 0;
    virtual void zoomOut(double speed) = 0;
    virtual void wiper() = 0;
    virtual void calibration() = 0;
    virtual void saveConfigs() = 0;
    virtual OrientationSignalsPin orientationSignals() const = 0;
};

/// The camera's parameter groups; each setter replaces a whole group.
class CameraFiltersControl
{
public:
    using RadarFilters = vizor::RadarFilters;
    using CameraParams = vizor::CameraParams;
    using GroundFilters = vizor::GroundFilters;
    using TypesConfig = vizor::TypesConfig;
    using AlarmSettings = vizor::AlarmSettings;
    using FiltersSignalsPin = gsl::not_null<const CameraFiltersSignals*>;

    virtual ~CameraFiltersControl() = default;
    virtual void setRadarFilters(const RadarFilters& filters) = 0;
    virtual RadarFilters radarFilters() const = 0;
    virtual void saveFilters() = 0;
    virtual void setCameraParams(const CameraParams& params) = 0;
    virtual CameraParams cameraParams() const = 0;
    virtual void setGroundFilters(const GroundFilters& filters) = 0;
    virtual GroundFilters groundFilters() const = 0;
    virtual void setTypesConfig(const TypesConfig& config) = 0;
    virtual TypesConfig typesConfig() const = 0;
    virtual void setAlarmSettings(const AlarmSettings& settings) = 0;
    virtual AlarmSettings alarmSettings() const = 0;
    virtual FiltersSignalsPin filtersSignals() const = 0;
};

/// The tracks a camera offers and the one it follows.
class CameraTracksControl
{
public:
    using TracksList = orvexcore::TracksList;
    using TracksSignalsPin = gsl::not_null<const CameraTracksSignals*>;

    virtual ~CameraTracksControl() = default;
    virtual void setNextTrack() = 0;
    virtual void setCurrentTrack(int id) = 0;
    virtual void setForcingTrack(int id) = 0;
    virtual int currentTrack() const = 0;
    virtual TracksList tracks() const = 0;
    virtual TracksSignalsPin tracksSignals() const = 0;
};

/// A device's camera as the rest of the client sees it.
class Vizor : public CameraGeneralControl,
              public ConnectionControl,
              public CameraOrientationControl,
              public CameraFiltersControl,
              public CameraTracksControl
{
};

} // namespace orvexcore
