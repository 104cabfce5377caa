#include <vizor/Vizor>

#include "VizorPrivate.h"

#include <vizor/NetworkConnection>

#include <QMetaType>

namespace vizor {

namespace {

// The signals' own argument types, so that programs can take them across threads by name.
void registerMetaTypes()
{
    static const bool registered = []() {
        qRegisterMetaType<oculon::Track::ID>("oculon::Track::ID");
        qRegisterMetaType<vizor::AirPointsList>("vizor::AirPointsList");
        qRegisterMetaType<vizor::AirPointsList>("AirPointsList");
        return true;
    }();
    (void)registered;
}

} // namespace

Vizor::Vizor(Type type, QObject* parent)
    : QObject(parent)
    , d_ptr((registerMetaTypes(), new VizorPrivate(this, type)))
{
}

Vizor::~Vizor() = default;

void Vizor::setHost(const QString& hostName, quint16 port)
{
    d_ptr->connection()->setHost(hostName, port);
}

void Vizor::start()
{
    d_ptr->start();
}

void Vizor::stop()
{
    d_ptr->stop();
}

bool Vizor::isActive() const
{
    return d_ptr->connection()->isActive();
}

bool Vizor::isConnected() const
{
    return d_ptr->connection()->isConnected();
}

NetworkConnection* Vizor::connection() const
{
    return d_ptr->connection();
}

Vizor::Type Vizor::type() const
{
    return d_ptr->type();
}

void Vizor::setType(Type type)
{
    d_ptr->setType(type);
}

Vizor::ControlMode Vizor::getControlMode() const
{
    return d_ptr->getControlMode();
}

void Vizor::setControlMode(ControlMode mode)
{
    d_ptr->setControlMode(mode);
}

RadarFilters Vizor::getRadarFilters() const
{
    return d_ptr->getRadarFilters();
}

void Vizor::setRadarFilters(const RadarFilters& filters)
{
    d_ptr->setRadarFilters(filters);
}

void Vizor::saveFilters()
{
    d_ptr->saveFilters();
}

CameraParams Vizor::getCameraParams() const
{
    return d_ptr->getCameraParams();
}

void Vizor::setCameraParams(const CameraParams& params)
{
    d_ptr->setCameraParams(params);
}

GroundFilters Vizor::getGroundFilters() const
{
    return d_ptr->getGroundFilters();
}

void Vizor::setGroundFilters(const GroundFilters& filters)
{
    d_ptr->setGroundFilters(filters);
}

TypesConfig Vizor::getTypesConfig() const
{
    return d_ptr->getTypesConfig();
}

void Vizor::setTypesConfig(const TypesConfig& config)
{
    d_ptr->setTypesConfig(config);
}

AlarmSettings Vizor::getAlarmSettings() const
{
    return d_ptr->getAlarmSettings();
}

void Vizor::setAlarmSettings(const AlarmSettings& settings)
{
    d_ptr->setAlarmSettings(settings);
}

TrackingData Vizor::getTrackingData() const
{
    return d_ptr->getTrackingData();
}

void Vizor::setTrackingData(const TrackingData& data)
{
    d_ptr->setTrackingData(data);
}

Vizor::TracksList Vizor::getTracks() const
{
    return d_ptr->getTracks();
}

oculon::Track::ID Vizor::getCurrentTrack() const
{
    return d_ptr->getCurrentTrack();
}

void Vizor::setCurrentTrack(oculon::Track::ID id)
{
    d_ptr->setCurrentTrack(id);
}

void Vizor::setForcingTrack(oculon::Track::ID id)
{
    d_ptr->setForcingTrack(id);
}

void Vizor::setNextTrack()
{
    d_ptr->setNextTrack();
}

void Vizor::absoluteMove(float pan, float tilt, float zoom)
{
    d_ptr->absoluteMove(pan, tilt, zoom);
}

void Vizor::relativeMove(float panDiff, float tiltDiff, float zoomDiff)
{
    d_ptr->relativeMove(panDiff, tiltDiff, zoomDiff);
}

void Vizor::geoMove(float azimuth, float distance)
{
    d_ptr->geoMove(azimuth, distance);
}

void Vizor::moveLeft(float speed)
{
    d_ptr->moveLeft(speed);
}

void Vizor::moveRight(float speed)
{
    d_ptr->moveRight(speed);
}

void Vizor::moveUp(float speed)
{
    d_ptr->moveUp(speed);
}

void Vizor::moveDown(float speed)
{
    d_ptr->moveDown(speed);
}

void Vizor::moveTo(float xSpeed, float ySpeed)
{
    d_ptr->moveTo(xSpeed, ySpeed);
}

void Vizor::continuousMove(double xSpeed, double ySpeed)
{
    d_ptr->continuousMove(xSpeed, ySpeed);
}

void Vizor::stopMove()
{
    d_ptr->stopMove();
}

void Vizor::zoomIn(float speed)
{
    d_ptr->zoomIn(speed);
}

void Vizor::zoomOut(float speed)
{
    d_ptr->zoomOut(speed);
}

void Vizor::wiper()
{
    d_ptr->wiper();
}

void Vizor::calibration()
{
    d_ptr->calibration();
}

void Vizor::saveConfigs()
{
    d_ptr->saveConfigs();
}

} // namespace vizor
