#include "core/tracks/TrackOp.h"

#include "core/tracks/TrackExceptions.h"

#include <QtGlobal>

#include <array>
#include <limits>

namespace orvexcore {

namespace {

const qint64 quarterHourMsecs = 15 * 60 * 1000;

QString informationTimestamp(const QDateTime& timestamp)
{
    static const QString format = QStringLiteral("hh:mm:ss dd.MM.yyyy");
    if (!timestamp.isValid())
        return timestamp.toLocalTime().toString(format);
    // Every local-time conversion makes the C library look at the zone file again, which costs
    // more than the rest of a track's presented values together. A local time already holds
    // its fields. Zones change their offset only at whole quarter hours of UTC, so the offset of
    // any other time is looked up once per quarter hour; many quarters are kept, since a map
    // shows the first and the last time of a track, often quarters apart.
    QDateTime local;
    if (timestamp.timeSpec() == Qt::LocalTime) {
        local = timestamp;
    } else {
        struct Offset
        {
            qint64 quarter = std::numeric_limits<qint64>::min();
            int seconds = 0;
        };
        // One slot per quarter of a 16-hour window: the tracks on show seldom span more.
        thread_local std::array<Offset, 64> offsets;
        const qint64 msecs = timestamp.toMSecsSinceEpoch();
        const qint64 quarter = msecs >= 0 ? msecs / quarterHourMsecs : (msecs + 1) / quarterHourMsecs - 1;
        Offset* found = &offsets[static_cast<std::size_t>(quarter & qint64(offsets.size() - 1))];
        if (found->quarter != quarter) {
            found->seconds
                = QDateTime::fromMSecsSinceEpoch(quarter * quarterHourMsecs, Qt::UTC).toLocalTime().offsetFromUtc();
            found->quarter = quarter;
        }
        local = QDateTime::fromMSecsSinceEpoch(msecs + found->seconds * qint64(1000), Qt::UTC);
    }
    const QDate date = local.date();
    const int year = date.year();
    if (year < 0 || year > 9999)
        return local.toString(format);
    // Written digit by digit: parsing the format for every map costs more than the map itself.
    const QTime time = local.time();
    QChar text[19];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = QLatin1Char(char('0' + value % 10));
    };
    put(0, time.hour(), 2);
    text[2] = QLatin1Char(':');
    put(3, time.minute(), 2);
    text[5] = QLatin1Char(':');
    put(6, time.second(), 2);
    text[8] = QLatin1Char(' ');
    put(9, date.day(), 2);
    text[11] = QLatin1Char('.');
    put(12, date.month(), 2);
    text[14] = QLatin1Char('.');
    put(15, year, 4);
    return QString(text, 19);
}

} // namespace

bool isCoordinatesEqual(const QGeoCoordinate& a, const QGeoCoordinate& b)
{
    return qFuzzyCompare(a.latitude(), b.latitude()) && qFuzzyCompare(a.longitude(), b.longitude());
}

Track operator/(const Track& origin, int depth)
{
    const int size = origin.points.size();
    if (size < depth)
        BOOST_THROW_EXCEPTION(exception::track::OutOfRange());
    Track result;
    result.id = origin.id;
    result.objectClass = origin.objectClass;
    result.priorityScore = origin.priorityScore;
    result.alarmLevel = origin.alarmLevel;
    if (depth <= 0)
        return result;
    const int start = size - depth;
    result.points = origin.points.mid(start);
    for (const AlarmEvent& event : origin.alarmEvents) {
        if (event.pointIndex >= start) {
            AlarmEvent moved = event;
            moved.pointIndex -= start;
            result.alarmEvents.append(moved);
        }
    }
    return result;
}

void operator+=(Track& lhs, const Track& rhs)
{
    if (lhs.id != rhs.id)
        BOOST_THROW_EXCEPTION(exception::track::InvalidId());
    const int stored = lhs.points.size();
    lhs.points.append(rhs.points);
    lhs.objectClass = rhs.objectClass;
    lhs.priorityScore = rhs.priorityScore;
    lhs.alarmLevel = rhs.alarmLevel;
    lhs.alarmEvents.reserve(lhs.alarmEvents.size() + rhs.alarmEvents.size());
    for (const AlarmEvent& event : rhs.alarmEvents) {
        AlarmEvent rebased = event;
        rebased.pointIndex += stored;
        lhs.alarmEvents.append(rebased);
    }
}

VelocitySum::VelocitySum(const QList<TrackPoint>& points)
{
    append(points);
}

void VelocitySum::append(const QList<TrackPoint>& points)
{
    for (const TrackPoint& point : points)
        m_sum += point.velocity.full;
    m_count += points.size();
}

TrackPathCache::TrackPathCache(const QList<TrackPoint>& points)
{
    append(points);
}

void TrackPathCache::append(const QList<TrackPoint>& points)
{
    for (const TrackPoint& point : points) {
        if (!point.coord.isValid()) {
            m_invalid = true;
            continue;
        }
        const QList<QGeoCoordinate>& kept = m_path.path();
        if (!kept.isEmpty() && isCoordinatesEqual(point.coord, kept.last()))
            continue;
        m_path.addCoordinate(point.coord);
    }
    m_count += points.size();
}

QVariantMap toQVariantMap(const Track& track, const TrackPoint& currentPoint)
{
    return toQVariantMap(track, currentPoint, VelocitySum(track.points));
}

QVariantMap toQVariantMap(const Track& track, const TrackPoint& currentPoint, const VelocitySum& velocities)
{
    const int count = track.points.size();
    // A sum that does not count exactly these points was not kept up with them: counted afresh.
    const double averageVelocity = velocities.count() == count ? velocities.average() : VelocitySum(track.points).average();

    QVariantMap map;
    map.insert(QStringLiteral("id"), QVariant::fromValue(track.id));
    map.insert(QStringLiteral("objectClass"), static_cast<int>(track.objectClass));
    map.insert(QStringLiteral("priorityScore"), track.priorityScore);
    map.insert(QStringLiteral("alarmLevel"), static_cast<int>(track.alarmLevel));
    map.insert(QStringLiteral("pointsCount"), count);
    map.insert(QStringLiteral("averageVelocity"), averageVelocity);
    map.insert(QStringLiteral("currentVelocity"), currentPoint.velocity.full);
    map.insert(QStringLiteral("radialVelocity"), currentPoint.velocity.radial);
    map.insert(QStringLiteral("amplitude"), currentPoint.meter.amplitude);
    map.insert(QStringLiteral("radarCrossSection"), currentPoint.meter.rcs);
    map.insert(QStringLiteral("distance"), currentPoint.geometry.distance);
    map.insert(QStringLiteral("range"), currentPoint.geometry.range);
    map.insert(QStringLiteral("azimuth"), currentPoint.geometry.azimuth);
    map.insert(QStringLiteral("elevation"), currentPoint.geometry.elevation);
    map.insert(QStringLiteral("first_timestamp"), count > 0 ? informationTimestamp(track.points.first().timestamp) : QString());
    map.insert(QStringLiteral("last_timestamp"), count > 0 ? informationTimestamp(track.points.last().timestamp) : QString());
    return map;
}

QVariantList alarmsList(const Track& track)
{
    QVariantList alarms;
    for (const AlarmEvent& event : track.alarmEvents) {
        if (event.pointIndex < 0 || event.pointIndex >= track.points.size())
            continue;
        QVariantMap alarm;
        alarm.insert(QStringLiteral("coord"), QVariant::fromValue(track.points.at(event.pointIndex).coord));
        alarm.insert(QStringLiteral("level"), static_cast<int>(event.currentLevel));
        alarms.append(alarm);
    }
    return alarms;
}

QVariantList getTrackPoints(const Track& track)
{
    const QList<QGeoCoordinate> coordinates = getTrackPath(track).path();
    QVariantList path;
    path.reserve(coordinates.size());
    for (const QGeoCoordinate& coordinate : coordinates)
        path.append(QVariant::fromValue(coordinate));
    return path;
}

QGeoPath getTrackPath(const Track& track)
{
    return TrackPathCache(track.points).path();
}

QGeoPath getTrackPath(const Track& track, const TrackPathCache& cache)
{
    // A cache that was not kept up with the points is not used.
    return cache.count() == track.points.size() ? cache.path() : getTrackPath(track);
}

const TrackPoint* currentPoint(const Track& track, const std::optional<int>& index)
{
    const auto& points = track.points;
    if (points.isEmpty())
        return nullptr;
    if (index && *index >= 0 && *index < points.size())
        return &points[*index];
    return &points.last();
}

} // namespace orvexcore
