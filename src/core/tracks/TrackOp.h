#pragma once

#include "core/tracks/Track.h"

#include <QGeoCoordinate>
#include <QVariantList>
#include <QVariantMap>

namespace orvexcore {

/// Latitude and longitude equal within qFuzzyCompare's relative tolerance; the altitude is not
/// compared and an invalid coordinate equals nothing.
bool isCoordinatesEqual(const QGeoCoordinate& a, const QGeoCoordinate& b);

/// A new track of the last \a depth points of \a origin, with the alarm events raised at those
/// points re-based onto them. Throws exception::track::OutOfRange when the track has fewer points.
Track operator/(const Track& origin, int depth);

/// Appends the update \a rhs to \a lhs: its points, its alarm events re-based behind the stored
/// points, and its class, score and level. Throws exception::track::InvalidId, changing nothing,
/// when the update belongs to another track.
void operator+=(Track& lhs, const Track& rhs);

/// The track's information for QML, seen at \a currentPoint. A track without points gives its
/// identity, class, score and level, no velocity average and empty timestamps.
QVariantMap toQVariantMap(const Track& track, const TrackPoint& currentPoint);

/// {"coord", "level"} of each alarm event; an event whose point index lies outside the track's
/// points is skipped.
QVariantList alarmsList(const Track& track);

/// The track's path as coordinates, consecutive repeats left out.
QVariantList getTrackPoints(const Track& track);

} // namespace orvexcore
