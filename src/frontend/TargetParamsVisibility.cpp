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

bool TargetParamsVisibility::isEmpty() const
{
    return !(m_id || m_type || m_eventTime || m_coordinate || m_altitude || m_averageVelocity || m_currentVelocity
             || m_amplitude || m_distance || m_range || m_azimuth || m_elevation || m_radarCrossSection
             || m_radialVelocity || m_priorityScore || m_source);
}

void TargetParamsVisibility::setId(bool visible)
{
    m_id = visible;
    emit idChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setType(bool visible)
{
    m_type = visible;
    emit typeChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setEventTime(bool visible)
{
    m_eventTime = visible;
    emit eventTimeChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setCoordinate(bool visible)
{
    m_coordinate = visible;
    emit coordinateChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setAltitude(bool visible)
{
    m_altitude = visible;
    emit altitudeChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setAverageVelocity(bool visible)
{
    m_averageVelocity = visible;
    emit averageVelocityChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setCurrentVelocity(bool visible)
{
    m_currentVelocity = visible;
    emit currentVelocityChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setAmplitude(bool visible)
{
    m_amplitude = visible;
    emit amplitudeChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setDistance(bool visible)
{
    m_distance = visible;
    emit distanceChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setRange(bool visible)
{
    m_range = visible;
    emit rangeChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setAzimuth(bool visible)
{
    m_azimuth = visible;
    emit azimuthChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setElevation(bool visible)
{
    m_elevation = visible;
    emit elevationChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setRadarCrossSection(bool visible)
{
    m_radarCrossSection = visible;
    emit radarCrossSectionChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setRadialVelocity(bool visible)
{
    m_radialVelocity = visible;
    emit radialVelocityChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setPriorityScore(bool visible)
{
    m_priorityScore = visible;
    emit priorityScoreChanged(visible);
    emit isEmptyChanged();
}

void TargetParamsVisibility::setSource(bool visible)
{
    m_source = visible;
    emit sourceChanged(visible);
    emit isEmptyChanged();
}
