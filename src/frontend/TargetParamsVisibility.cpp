#include "TargetParamsVisibility.h"

#include <QQmlContext>

TargetParamsVisibility::TargetParamsVisibility(QObject* parent)
    : QObject(parent)
{
}

void TargetParamsVisibility::registrate(QQmlContext* context, const QString& name)
{
    context->setContextProperty(name, this);
}

bool TargetParamsVisibility::getId() const
{
    return m_id;
}

bool TargetParamsVisibility::getType() const
{
    return m_type;
}

bool TargetParamsVisibility::getEventTime() const
{
    return m_eventTime;
}

bool TargetParamsVisibility::getCoordinate() const
{
    return m_coordinate;
}

bool TargetParamsVisibility::getAltitude() const
{
    return m_altitude;
}

bool TargetParamsVisibility::getAverageVelocity() const
{
    return m_averageVelocity;
}

bool TargetParamsVisibility::getCurrentVelocity() const
{
    return m_currentVelocity;
}

bool TargetParamsVisibility::getAmplitude() const
{
    return m_amplitude;
}

bool TargetParamsVisibility::getDistance() const
{
    return m_distance;
}

bool TargetParamsVisibility::getRange() const
{
    return m_range;
}

bool TargetParamsVisibility::getAzimuth() const
{
    return m_azimuth;
}

bool TargetParamsVisibility::getElevation() const
{
    return m_elevation;
}

bool TargetParamsVisibility::getRadarCrossSection() const
{
    return m_radarCrossSection;
}

bool TargetParamsVisibility::getRadialVelocity() const
{
    return m_radialVelocity;
}

bool TargetParamsVisibility::getPriorityScore() const
{
    return m_priorityScore;
}

bool TargetParamsVisibility::getSource() const
{
    return m_source;
}

void TargetParamsVisibility::setId(bool visible)
{
    m_id = visible;
    emit idChanged(visible);
}

void TargetParamsVisibility::setType(bool visible)
{
    m_type = visible;
    emit typeChanged(visible);
}

void TargetParamsVisibility::setEventTime(bool visible)
{
    m_eventTime = visible;
    emit eventTimeChanged(visible);
}

void TargetParamsVisibility::setCoordinate(bool visible)
{
    m_coordinate = visible;
    emit coordinateChanged(visible);
}

void TargetParamsVisibility::setAltitude(bool visible)
{
    m_altitude = visible;
    emit altitudeChanged(visible);
}

void TargetParamsVisibility::setAverageVelocity(bool visible)
{
    m_averageVelocity = visible;
    emit averageVelocityChanged(visible);
}

void TargetParamsVisibility::setCurrentVelocity(bool visible)
{
    m_currentVelocity = visible;
    emit currentVelocityChanged(visible);
}

void TargetParamsVisibility::setAmplitude(bool visible)
{
    m_amplitude = visible;
    emit amplitudeChanged(visible);
}

void TargetParamsVisibility::setDistance(bool visible)
{
    m_distance = visible;
    emit distanceChanged(visible);
}

void TargetParamsVisibility::setRange(bool visible)
{
    m_range = visible;
    emit rangeChanged(visible);
}

void TargetParamsVisibility::setAzimuth(bool visible)
{
    m_azimuth = visible;
    emit azimuthChanged(visible);
}

void TargetParamsVisibility::setElevation(bool visible)
{
    m_elevation = visible;
    emit elevationChanged(visible);
}

void TargetParamsVisibility::setRadarCrossSection(bool visible)
{
    m_radarCrossSection = visible;
    emit radarCrossSectionChanged(visible);
}

void TargetParamsVisibility::setRadialVelocity(bool visible)
{
    m_radialVelocity = visible;
    emit radialVelocityChanged(visible);
}

void TargetParamsVisibility::setPriorityScore(bool visible)
{
    m_priorityScore = visible;
    emit priorityScoreChanged(visible);
}

void TargetParamsVisibility::setSource(bool visible)
{
    m_source = visible;
    emit sourceChanged(visible);
}
