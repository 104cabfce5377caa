#include "FakeCameraFacets.h"

namespace zelttest {

namespace {

/// Stores a differing \a value in \a field and emits \a signal of \a holder with it.
template<typename Field, typename Holder, typename Signal>
void store(Field& field, const Field& value, Holder& holder, Signal signal)
{
    if (field == value)
        return;
    field = value;
    emit(holder.*signal)(field);
}

} // namespace

using namespace orvexcore;

FakeCameraFacets::FakeCameraFacets()
    : connectionHolder(std::make_unique<ConnectionSignals>())
    , orientationHolder(std::make_unique<CameraOrientationSignals>())
    , filtersHolder(std::make_unique<CameraFiltersSignals>())
    , tracksHolder(std::make_unique<CameraTracksSignals>())
{ }

FakeCameraFacets::~FakeCameraFacets() = default;

QStringList FakeCameraFacets::callNames() const
{
    QStringList names;
    for (const FacetCall& call : calls)
        names << call.name;
    return names;
}

void FakeCameraFacets::command(const char* name, QVariantList args)
{
    calls.push_back({QString::fromLatin1(name), std::move(args)});
    if (throwOnCommand)
        throw std::runtime_error(name);
}

FakeCameraFacets::Settings FakeCameraFacets::settings() const
{
    return {};
}

void FakeCameraFacets::setType(vizor::Vizor::Type type)
{
    calls.push_back({QStringLiteral("setType"), {static_cast<int>(type)}});
}

void FakeCameraFacets::setAddress(const NetworkAddress& value)
{
    calls.push_back({QStringLiteral("setAddress"), {value.host, value.port}});
}

NetworkAddress FakeCameraFacets::address() const
{
    return {};
}

void FakeCameraFacets::setConnected(bool value)
{
    calls.push_back({QStringLiteral("setConnected"), {value}});
}

bool FakeCameraFacets::connected() const
{
    return true;
}

FakeCameraFacets::ConnectionState FakeCameraFacets::connectionState() const
{
    return connectionStateValue;
}

FakeCameraFacets::ConnectionSignalsPin FakeCameraFacets::connectionSignals() const
{
    return connectionHolder.get();
}

void FakeCameraFacets::setControlMode(ControlMode mode)
{
    calls.push_back({QStringLiteral("setControlMode"), {static_cast<int>(mode)}});
    store(controlModeValue, mode, *orientationHolder, &CameraOrientationSignals::controlModeChanged);
}

FakeCameraFacets::ControlMode FakeCameraFacets::controlMode() const
{
    return controlModeValue;
}

void FakeCameraFacets::absoluteMove(double pan, double tilt, double zoom)
{
    command("absoluteMove", {pan, tilt, zoom});
}

void FakeCameraFacets::relativeMove(double panDiff, double tiltDiff, double zoomDiff)
{
    command("relativeMove", {panDiff, tiltDiff, zoomDiff});
}

void FakeCameraFacets::geoMove(double azimuth, double distance)
{
    command("geoMove", {azimuth, distance});
}

void FakeCameraFacets::moveUp(double speed)
{
    command("moveUp", {speed});
}

void FakeCameraFacets::moveDown(double speed)
{
    command("moveDown", {speed});
}

void FakeCameraFacets::moveLeft(double speed)
{
    command("moveLeft", {speed});
}

void FakeCameraFacets::moveRight(double speed)
{
    command("moveRight", {speed});
}

void FakeCameraFacets::moveTo(double xSpeed, double ySpeed)
{
    command("moveTo", {xSpeed, ySpeed});
}

void FakeCameraFacets::continuousMove(double xSpeed, double ySpeed)
{
    command("continuousMove", {xSpeed, ySpeed});
}

void FakeCameraFacets::stopMove()
{
    command("stopMove");
}

void FakeCameraFacets::zoomIn(double speed)
{
    command("zoomIn", {speed});
}

void FakeCameraFacets::zoomOut(double speed)
{
    command("zoomOut", {speed});
}

void FakeCameraFacets::wiper()
{
    command("wiper");
}

void FakeCameraFacets::calibration()
{
    command("calibration");
}

void FakeCameraFacets::saveConfigs()
{
    command("saveConfigs");
}

FakeCameraFacets::OrientationSignalsPin FakeCameraFacets::orientationSignals() const
{
    return orientationHolder.get();
}

void FakeCameraFacets::setRadarFilters(const RadarFilters& filters)
{
    calls.push_back({QStringLiteral("setRadarFilters"), {}});
    store(radarFiltersValue, filters, *filtersHolder, &CameraFiltersSignals::radarFiltersChanged);
}

FakeCameraFacets::RadarFilters FakeCameraFacets::radarFilters() const
{
    return radarFiltersValue;
}

void FakeCameraFacets::saveFilters()
{
    calls.push_back({QStringLiteral("saveFilters"), {}});
}

void FakeCameraFacets::setCameraParams(const CameraParams& params)
{
    calls.push_back({QStringLiteral("setCameraParams"), {}});
    store(cameraParamsValue, params, *filtersHolder, &CameraFiltersSignals::cameraParamsChanged);
}

FakeCameraFacets::CameraParams FakeCameraFacets::cameraParams() const
{
    return cameraParamsValue;
}

void FakeCameraFacets::setGroundFilters(const GroundFilters& filters)
{
    calls.push_back({QStringLiteral("setGroundFilters"), {}});
    store(groundFiltersValue, filters, *filtersHolder, &CameraFiltersSignals::groundFiltersChanged);
}

FakeCameraFacets::GroundFilters FakeCameraFacets::groundFilters() const
{
    return groundFiltersValue;
}

void FakeCameraFacets::setTypesConfig(const TypesConfig& config)
{
    calls.push_back({QStringLiteral("setTypesConfig"), {}});
    store(typesConfigValue, config, *filtersHolder, &CameraFiltersSignals::typesConfigChanged);
}

FakeCameraFacets::TypesConfig FakeCameraFacets::typesConfig() const
{
    return typesConfigValue;
}

void FakeCameraFacets::setAlarmSettings(const AlarmSettings& settings)
{
    calls.push_back({QStringLiteral("setAlarmSettings"), {}});
    store(alarmSettingsValue, settings, *filtersHolder, &CameraFiltersSignals::alarmSettingsChanged);
}

FakeCameraFacets::AlarmSettings FakeCameraFacets::alarmSettings() const
{
    return alarmSettingsValue;
}

FakeCameraFacets::FiltersSignalsPin FakeCameraFacets::filtersSignals() const
{
    return filtersHolder.get();
}

void FakeCameraFacets::setNextTrack()
{
    command("setNextTrack");
}

void FakeCameraFacets::setCurrentTrack(int id)
{
    command("setCurrentTrack", {id});
}

void FakeCameraFacets::setForcingTrack(int id)
{
    command("setForcingTrack", {id});
}

int FakeCameraFacets::currentTrack() const
{
    return currentTrackValue;
}

FakeCameraFacets::TracksList FakeCameraFacets::tracks() const
{
    return tracksValue;
}

FakeCameraFacets::TracksSignalsPin FakeCameraFacets::tracksSignals() const
{
    return tracksHolder.get();
}

} // namespace zelttest
