#pragma once

#include <core/alarm/AlarmLevel.h>
#include <core/tracks/ObjectClass.h>
#include <core/tracks/Track.h>

#include <QDateTime>
#include <QGeoCoordinate>
#include <QGeoPolygon>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace zelttest::sitesim {

/// A logical zone as the scenario tests it: the area and its altitude limits.
struct ZoneArea
{
    QString name; ///< the zone type's name
    QGeoPolygon area;
    double minAltitude = 0.0;
    double maxAltitude = 0.0;
    bool minInfinite = true;
    bool maxInfinite = true;

    bool contains(const QGeoCoordinate& point) const;
};

/// The zones of a "device/setup_logical_zones" body (the client's logical zone list); a body that
/// does not read gives no zones.
std::vector<ZoneArea> zonesFromJson(const QJsonObject& logicalZones);

struct ScenarioOptions
{
    /// Equal seeds, device indexes and target counts give equal runs, tick by tick.
    unsigned seed = 1;
    int deviceIndex = 0;
    int targets = 20;
    /// Ticks per second: the pushes of the device service.
    double rate = 5.0;
    /// The radar's place; targets live within radius metres of it.
    QGeoCoordinate centre;
    double radius = 2500.0;
    QString deviceId;
    QString radarUnit;
    /// Marks the run of the service in each track's unique key ("<device>-<run>-<number>"), so
    /// that a service that starts again never repeats an identity it gave before; none when empty.
    QString run;
    /// The priority scores where the medium and the high alarm level begin.
    double mediumThreshold = 30.0;
    double highThreshold = 60.0;
};

/// What one tick did: every live target with its new point (and the alarm events of that point),
/// the targets that left, and the zone crossings.
struct TickResult
{
    struct ZoneCrossing
    {
        int source = 0;
        QString zone;
        bool entered = false;
    };

    QList<orvexcore::Track> tracks;
    QList<orvexcore::TrackId> removed;
    std::vector<ZoneCrossing> crossings;
};

/// The moving targets of one device service. Drones hover or cross the area, cars and trucks drive
/// along the device's straight roads, people walk, trees and false alarms stand still for a while,
/// undefined targets (birds) wander; a target that leaves the area or ends its life is removed and
/// a new one enters. Everything follows from the seed: positions and events depend on the tick
/// number only, never on the wall clock (which only stamps the points).
class Scenario
{
public:
    explicit Scenario(ScenarioOptions options);

    /// Advances one tick (1 / rate seconds) and tests the targets against \a zones.
    TickResult step(const QDateTime& now, const std::vector<ZoneArea>& zones);
    std::int64_t tick() const { return m_tick; }
    /// Scenario seconds at the current tick.
    double seconds() const { return m_tick / m_options.rate; }
    const ScenarioOptions& options() const { return m_options; }
    void setThresholds(double medium, double high);

    /// The live target nearest to the radar, as its track number; 0 when none.
    int nearestTarget() const;
    /// Track numbers of the live targets.
    QList<int> targetNumbers() const;
    /// The identity of the track of target \a number.
    orvexcore::TrackId trackId(int number) const;

    /// Local metres (east, north) from the centre to a coordinate and back.
    QGeoCoordinate toCoordinate(double east, double north, double up) const;

private:
    enum class Motion { Straight, Hover, Walk, Still, Wander };

    struct Target
    {
        int number = 0;
        orvexcore::ObjectClass::Value objectClass = orvexcore::ObjectClass::UNDEFINED;
        Motion motion = Motion::Still;
        double x0 = 0, y0 = 0, z0 = 0; ///< start (or hover centre), metres
        double heading = 0; ///< radians from north, clockwise
        double speed = 0; ///< m/s
        double turn = 0; ///< wander amplitude (radians) or hover radius (m)
        double period = 60; ///< seconds of one wander or hover cycle
        double born = 0; ///< scenario seconds
        double life = 0; ///< seconds; 0: until it leaves the area
        double rcs = 1;
        // State of the last tick.
        double x = 0, y = 0, z = 0;
        double range = 0;
        bool seen = false;
        orvexcore::AlarmLevel::Value level = orvexcore::AlarmLevel::NONE;
        std::vector<QString> inside;
    };

    Target spawn(int number, double now, bool initial);
    void place(Target& target, double now) const;
    orvexcore::Track update(Target& target, const QDateTime& now, const std::vector<ZoneArea>& zones,
                            TickResult& result);

    ScenarioOptions m_options;
    std::int64_t m_tick = 0;
    int m_nextNumber = 1;
    /// Road headings (radians) and offsets from the centre (metres) of this device's roads.
    std::vector<std::pair<double, double>> m_roads;
    std::vector<Target> m_targets;
};

} // namespace zelttest::sitesim
