#pragma once

// Track types that the camera tracker library hands out. Header-only: the library reaches it
// through an interface target and links nothing of the core.

#include "core/TargetType.h"
#include "core/tracks/ObjectClass.h"

#include <QDateTime>
#include <QGeoCoordinate>
#include <QList>
#include <QtGlobal>

namespace oculon {

/// One measured point of a track's trajectory.
struct TrackPoint
{
    QGeoCoordinate m_coordinate;
    double m_vx = 0;
    double m_vy = 0;
    double m_vz = 0;
    double m_amplitude = 0;
    double m_distance = 0;
    double m_range = 0;
    double m_azimuth = 0;
    double m_elevation = 0;
    double m_radarCrossSection = 0;
    double m_radialVelocity = 0;
    double m_quality = 0;
    int m_measuresCount = 0;
    QDateTime m_detectionTime;
};

/// A target as a camera tracker reports it.
struct Track
{
    using ID = quint16;

    ID m_id = 0;
    TargetType::Value m_objectType = TargetType::OBJECT;
    orvexcore::ObjectClass::Value objectClass = orvexcore::ObjectClass::UNDEFINED;
    QList<TrackPoint> m_trajectory;
    bool m_priorityFlag = false;
};

} // namespace oculon
