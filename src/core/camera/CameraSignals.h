#pragma once

#include <vizor/Vizor>
#include <vizor/VizorAlarmSettings>
#include <vizor/VizorCameraParams>
#include <vizor/VizorGroundFilters>
#include <vizor/VizorRadarFilters>
#include <vizor/VizorTypesConfig>

#include <QObject>

#include <vector>

namespace orvexcore {

/// Identifiers of the tracks a camera offers.
using TracksList = std::vector<int>;

class CameraOrientationSignals : public QObject
{
    Q_OBJECT

public:
    explicit CameraOrientationSignals(QObject* parent = nullptr);

signals:
    void controlModeChanged(vizor::Vizor::ControlMode mode);
    void orientationChanged(double azimuth, double elevation, double zoom);
    void rawOrientationChanged(double pan, double tilt, double zoomScale);
};

class CameraFiltersSignals : public QObject
{
    Q_OBJECT

public:
    explicit CameraFiltersSignals(QObject* parent = nullptr);

signals:
    void radarFiltersChanged(const vizor::RadarFilters& filters);
    void cameraParamsChanged(const vizor::CameraParams& params);
    void groundFiltersChanged(const vizor::GroundFilters& filters);
    void typesConfigChanged(const vizor::TypesConfig& config);
    void alarmSettingsChanged(const vizor::AlarmSettings& settings);
};

class CameraTracksSignals : public QObject
{
    Q_OBJECT

public:
    explicit CameraTracksSignals(QObject* parent = nullptr);

signals:
    void tracksChanged(const orvexcore::TracksList& tracks);
    void currentTrackChanged(int id);
};

} // namespace orvexcore
