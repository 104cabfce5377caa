#pragma once

#include "core/tracks/Track.h"

#include <QGeoCoordinate>
#include <QGeoPath>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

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

/// The running sum of the full velocities of a track's points, kept beside a track whose points
/// only grow so that its average costs nothing per update. Points are added in their order, as a
/// recount adds them, so the sum has the same bits (a NaN or an infinity included) as a recount.
class VelocitySum
{
public:
    VelocitySum() = default;
    /// The sum of \a points, counted afresh: after points were replaced or removed.
    explicit VelocitySum(const QList<TrackPoint>& points);

    /// Adds the points appended behind those already counted.
    void append(const QList<TrackPoint>& points);
    /// The number of points counted.
    int count() const { return m_count; }
    /// The average over the counted points; 0 without points.
    double average() const { return m_count > 0 ? m_sum / m_count : 0.0; }

private:
    double m_sum = 0.0;
    int m_count = 0;
};

/// The path of a track whose points only grow, kept beside it so that a map line redrawn at every
/// update costs the new points, not the whole history: the rule of getTrackPath (a point equal to
/// the last kept coordinate is left out) carries across updates.
class TrackPathCache
{
public:
    TrackPathCache() = default;
    /// The path of \a points, built afresh: after points were replaced or removed.
    explicit TrackPathCache(const QList<TrackPoint>& points);

    /// Adds the points appended behind those already counted.
    void append(const QList<TrackPoint>& points);
    /// The number of points counted.
    int count() const { return m_count; }
    /// The path of the counted points: a share of the kept path, so taking it copies nothing. As
    /// a path built from a list, it is empty once an invalid coordinate came.
    QGeoPath path() const { return m_invalid ? QGeoPath() : m_path; }

private:
    QGeoPath m_path;
    bool m_invalid = false;
    int m_count = 0;
};

/// The track's information for QML, seen at \a currentPoint. A track without points gives its
/// identity, class, score and level, no velocity average and empty timestamps.
QVariantMap toQVariantMap(const Track& track, const TrackPoint& currentPoint);
/// The same with the velocities of the track's points already summed in \a velocities, which
/// must count exactly the track's points.
QVariantMap toQVariantMap(const Track& track, const TrackPoint& currentPoint, const VelocitySum& velocities);

/// {"coord", "level"} of each alarm event; an event whose point index lies outside the track's
/// points is skipped.
QVariantList alarmsList(const Track& track);

/// The point at \a index, or the last point when there is no index or it lies outside the points;
/// null for a track without points.
const TrackPoint* currentPoint(const Track& track, const std::optional<int>& index);

/// The track's path as coordinates, consecutive repeats left out.
QVariantList getTrackPoints(const Track& track);
/// The same points as one geographic path: a map line takes it whole, without a script value
/// per point.
QGeoPath getTrackPath(const Track& track);
/// The same, taken from \a cache when it counts exactly the track's points.
QGeoPath getTrackPath(const Track& track, const TrackPathCache& cache);

} // namespace orvexcore
