#include "Scenario.h"

#include <core/zones/LogicalZoneList.h>

#include <algorithm>
#include <cmath>

namespace zelttest::sitesim {

namespace {

using orvexcore::AlarmLevel;
using orvexcore::ObjectClass;

constexpr double pi = 3.14159265358979323846;
constexpr double metresPerDegree = 111320.0;
constexpr double kmhPerMetreSecond = 3.6;

/// A small portable generator (splitmix64): the same numbers on every platform and library, which
/// the standard distributions do not promise.
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    { }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// Uniform in [low, high).
    double between(double low, double high) { return low + (high - low) * double(next() >> 11) / double(1ULL << 53); }

private:
    std::uint64_t m_state;
};

std::uint64_t mix(unsigned seed, int device, int number)
{
    return (std::uint64_t(seed) << 40) ^ (std::uint64_t(unsigned(device)) << 24) ^ std::uint64_t(unsigned(number));
}

/// The class mix of a site: many drones, people and cars, a few of the rest.
ObjectClass::Value pickClass(double u)
{
    const std::pair<double, ObjectClass::Value> mixTable[] = {
        {0.30, ObjectClass::DRONE}, {0.50, ObjectClass::CAR},  {0.58, ObjectClass::TRUCK},
        {0.78, ObjectClass::HUMAN}, {0.85, ObjectClass::TREE}, {0.92, ObjectClass::FALSE_ALARM},
    };
    for (const auto& [limit, value] : mixTable) {
        if (u < limit)
            return value;
    }
    return ObjectClass::UNDEFINED;
}

/// The part of a target's priority score that its class gives: below the default medium threshold
/// for every class, so that alarms come from the zones.
double classScore(ObjectClass::Value value)
{
    switch (value) {
    case ObjectClass::DRONE:
        return 15;
    case ObjectClass::HUMAN:
        return 8;
    case ObjectClass::CAR:
    case ObjectClass::TRUCK:
        return 6;
    case ObjectClass::UNDEFINED:
        return 4;
    default:
        return 0;
    }
}

bool alarming(ObjectClass::Value value)
{
    return value != ObjectClass::TREE && value != ObjectClass::FALSE_ALARM;
}

} // namespace

bool ZoneArea::contains(const QGeoCoordinate& point) const
{
    if (!minInfinite && point.altitude() < minAltitude)
        return false;
    if (!maxInfinite && point.altitude() > maxAltitude)
        return false;
    // The polygon test is flat: its vertices' altitude is the upper limit, not a plane.
    return area.contains(QGeoCoordinate(point.latitude(), point.longitude()));
}

std::vector<ZoneArea> zonesFromJson(const QJsonObject& logicalZones)
{
    std::vector<ZoneArea> zones;
    oculon::LogicalZoneList list;
    try {
        list.readFromJson(logicalZones);
    } catch (const std::exception&) {
        return zones;
    }
    for (int i = 0; i < list.count(); ++i) {
        const oculon::LogicalZone& zone = list[i];
        ZoneArea area;
        area.name = zone.typeName();
        QGeoPolygon flat;
        double top = 0;
        for (const QGeoCoordinate& vertex : zone.area().path()) {
            flat.addCoordinate(QGeoCoordinate(vertex.latitude(), vertex.longitude()));
            top = vertex.altitude();
        }
        area.area = flat;
        area.minAltitude = zone.minAltitude();
        area.maxAltitude = std::isnan(top) ? 0.0 : top;
        area.minInfinite = zone.isMinAltitudeInfinite();
        area.maxInfinite = zone.isMaxAltitudeInfinite();
        zones.push_back(area);
    }
    return zones;
}

Scenario::Scenario(ScenarioOptions options)
    : m_options(std::move(options))
{
    Random random(mix(m_options.seed, m_options.deviceIndex, 0));
    // Two roads that pass near the radar, in directions of their own.
    for (int road = 0; road < 2; ++road)
        m_roads.emplace_back(random.between(0, pi), random.between(-400, 400));
    for (int i = 0; i < m_options.targets; ++i)
        m_targets.push_back(spawn(m_nextNumber++, 0.0, true));
}

void Scenario::setThresholds(double medium, double high)
{
    m_options.mediumThreshold = medium;
    m_options.highThreshold = high;
}

QGeoCoordinate Scenario::toCoordinate(double east, double north, double up) const
{
    const QGeoCoordinate& c = m_options.centre;
    return QGeoCoordinate(c.latitude() + north / metresPerDegree,
                          c.longitude() + east / (metresPerDegree * std::cos(c.latitude() * pi / 180)),
                          c.altitude() + up);
}

Scenario::Target Scenario::spawn(int number, double now, bool initial)
{
    Random random(mix(m_options.seed, m_options.deviceIndex, number));
    const double radius = m_options.radius;
    Target target;
    target.number = number;
    target.born = now;
    target.objectClass = pickClass(random.between(0, 1));

    // A path across the area: from the rim towards a point near the radar. The first targets
    // start somewhere along it, so the area is populated at once.
    const auto crossing = [&](double speedLow, double speedHigh, double up) {
        const double from = random.between(0, 2 * pi);
        const double aimBearing = random.between(0, 2 * pi);
        const double aimDistance = random.between(0, 0.3 * radius);
        target.x0 = radius * std::sin(from);
        target.y0 = radius * std::cos(from);
        const double ax = aimDistance * std::sin(aimBearing) - target.x0;
        const double ay = aimDistance * std::cos(aimBearing) - target.y0;
        target.heading = std::atan2(ax, ay);
        target.speed = random.between(speedLow, speedHigh);
        target.z0 = up;
        target.motion = Motion::Straight;
    };
    const auto scattered = [&](double share) {
        const double bearing = random.between(0, 2 * pi);
        const double distance = share * radius * std::sqrt(random.between(0, 1));
        target.x0 = distance * std::sin(bearing);
        target.y0 = distance * std::cos(bearing);
    };

    // A walk or a wander: somewhere in the area, a heading that swings to and fro, a life.
    struct Meander
    {
        Motion motion;
        double share;
        double speed[2], turn[2], period[2], life[2];
    };
    const auto meander = [&](const Meander& m) {
        scattered(m.share);
        target.motion = m.motion;
        target.heading = random.between(0, 2 * pi);
        target.speed = random.between(m.speed[0], m.speed[1]);
        target.turn = random.between(m.turn[0], m.turn[1]);
        target.period = random.between(m.period[0], m.period[1]);
        target.life = random.between(m.life[0], m.life[1]);
    };

    switch (target.objectClass) {
    case ObjectClass::DRONE:
        target.rcs = random.between(0.01, 0.1);
        if (random.between(0, 1) < 0.4) {
            // Hovers in circles over one spot, then is gone (landed or switched off).
            scattered(0.6);
            target.motion = Motion::Hover;
            target.z0 = random.between(40, 150);
            target.turn = random.between(40, 120);
            target.speed = random.between(4, 10);
            target.period = 2 * pi * target.turn / target.speed;
            target.life = random.between(60, 240);
        } else {
            crossing(10, 22, random.between(60, 250));
        }
        break;
    case ObjectClass::CAR:
    case ObjectClass::TRUCK: {
        const bool car = target.objectClass == ObjectClass::CAR;
        target.rcs = car ? random.between(5, 15) : random.between(20, 50);
        const auto& [direction, offset] = m_roads[std::size_t(random.next() % m_roads.size())];
        const bool reverse = random.between(0, 1) < 0.5;
        target.heading = reverse ? direction + pi : direction;
        // The road's end at the rim: back along the heading from its point nearest the radar.
        const double nx = offset * std::cos(direction), ny = -offset * std::sin(direction);
        const double back = std::sqrt(std::max(0.0, radius * radius - offset * offset));
        target.x0 = nx - back * std::sin(target.heading);
        target.y0 = ny - back * std::cos(target.heading);
        target.speed = car ? random.between(12, 25) : random.between(8, 18);
        target.z0 = 1.5;
        target.motion = Motion::Straight;
        break;
    }
    case ObjectClass::HUMAN:
        target.rcs = random.between(0.5, 1.5);
        meander({Motion::Walk, 0.8, {1.1, 1.8}, {0.2, 0.6}, {30, 90}, {120, 600}});
        target.z0 = 1.7;
        break;
    case ObjectClass::TREE:
    case ObjectClass::FALSE_ALARM: {
        const bool tree = target.objectClass == ObjectClass::TREE;
        target.rcs = tree ? random.between(2, 8) : random.between(0.05, 0.5);
        scattered(0.9);
        target.motion = Motion::Still;
        target.z0 = tree ? random.between(5, 15) : random.between(0, 50);
        target.life = tree ? random.between(30, 120) : random.between(3, 10);
        break;
    }
    default:
        // Birds and the like.
        target.rcs = random.between(0.01, 0.05);
        meander({Motion::Wander, 0.7, {5, 12}, {0.5, 1.5}, {20, 60}, {60, 200}});
        target.z0 = random.between(20, 80);
        break;
    }
    if (initial) {
        // Born a while ago: straight paths part-way across (within the first 80 % of the way to
        // the far rim), lives part-way through.
        if (target.motion == Motion::Straight)
            target.born = now - random.between(0, 1.6 * radius / target.speed * 0.8);
        else if (target.life > 0)
            target.born = now - random.between(0, 0.5 * target.life);
    }
    return target;
}

void Scenario::place(Target& target, double now) const
{
    const double age = now - target.born;
    switch (target.motion) {
    case Motion::Straight:
        target.x = target.x0 + target.speed * age * std::sin(target.heading);
        target.y = target.y0 + target.speed * age * std::cos(target.heading);
        target.z = target.z0;
        break;
    case Motion::Hover: {
        const double angle = 2 * pi * age / target.period;
        target.x = target.x0 + target.turn * std::sin(angle);
        target.y = target.y0 + target.turn * std::cos(angle);
        target.z = target.z0 + 3 * std::sin(angle * 3);
        break;
    }
    case Motion::Walk:
    case Motion::Wander: {
        // The heading swings around its mean; the integral of the swing has a closed form.
        const double w = 2 * pi / target.period;
        const double a = target.turn;
        // Small steps of a numeric integral would depend on the rate: integrate in closed form
        // by treating the swing as a rotation of the mean direction (first-order in a).
        const double along = target.speed * age;
        const double across = target.speed * a * (1 - std::cos(w * age)) / w;
        target.x = target.x0 + along * std::sin(target.heading) + across * std::cos(target.heading);
        target.y = target.y0 + along * std::cos(target.heading) - across * std::sin(target.heading);
        target.z = target.z0 + (target.motion == Motion::Wander ? 10 * std::sin(w * age) : 0.0);
        break;
    }
    case Motion::Still:
        target.x = target.x0;
        target.y = target.y0;
        target.z = target.z0;
        break;
    }
}

orvexcore::Track Scenario::update(Target& target, const QDateTime& now, const std::vector<ZoneArea>& zones,
                                  TickResult& result)
{
    const double t = seconds();
    const double dt = 1.0 / m_options.rate;
    const double px = target.x, py = target.y, pz = target.z, pr = target.range;
    place(target, t);
    const double horizontal = std::hypot(target.x, target.y);
    target.range = std::hypot(horizontal, target.z);

    orvexcore::TrackPoint point;
    point.coord = toCoordinate(target.x, target.y, target.z);
    point.timestamp = now;
    // The targets move in metres and seconds; a device service tells velocities in km/h.
    if (target.seen) {
        point.velocity.x = kmhPerMetreSecond * (target.x - px) / dt;
        point.velocity.y = kmhPerMetreSecond * (target.y - py) / dt;
        point.velocity.z = kmhPerMetreSecond * (target.z - pz) / dt;
        point.velocity.radial = kmhPerMetreSecond * (target.range - pr) / dt;
    } else {
        point.velocity.x = kmhPerMetreSecond * target.speed * std::sin(target.heading);
        point.velocity.y = kmhPerMetreSecond * target.speed * std::cos(target.heading);
    }
    point.velocity.full = std::sqrt(point.velocity.x * point.velocity.x + point.velocity.y * point.velocity.y
                                    + point.velocity.z * point.velocity.z);
    point.geometry.x = target.x;
    point.geometry.y = target.y;
    point.geometry.z = target.z;
    point.geometry.distance = horizontal;
    point.geometry.range = target.range;
    point.geometry.azimuth = std::fmod(std::atan2(target.x, target.y) * 180 / pi + 360, 360);
    point.geometry.elevation = std::atan2(target.z, std::max(horizontal, 1.0)) * 180 / pi;
    point.meter.rcs = target.rcs;
    point.meter.amplitude = 10 * std::log10(target.rcs / std::pow(std::max(target.range, 10.0) / 1000, 4) + 1);

    // Zones: crossings, then the score and its alarm level.
    std::vector<QString> inside;
    for (const ZoneArea& zone : zones) {
        if (zone.contains(point.coord))
            inside.push_back(zone.name);
    }
    for (const QString& name : inside) {
        if (std::find(target.inside.begin(), target.inside.end(), name) == target.inside.end())
            result.crossings.push_back({target.number, name, true});
    }
    for (const QString& name : target.inside) {
        if (std::find(inside.begin(), inside.end(), name) == inside.end())
            result.crossings.push_back({target.number, name, false});
    }
    target.inside = inside;

    double score = classScore(target.objectClass) + 10 * std::max(0.0, 1 - horizontal / m_options.radius);
    if (!inside.empty() && alarming(target.objectClass))
        score += 45;
    AlarmLevel::Value level = AlarmLevel::NONE;
    if (alarming(target.objectClass)) {
        if (!inside.empty() && target.objectClass == ObjectClass::DRONE && score >= m_options.highThreshold)
            level = AlarmLevel::CRITICAL;
        else if (score >= m_options.highThreshold)
            level = AlarmLevel::HIGH;
        else if (score >= m_options.mediumThreshold)
            level = AlarmLevel::MEDIUM;
    }

    orvexcore::Track track;
    track.id = trackId(target.number);
    track.points.append(point);
    track.objectClass = target.objectClass;
    track.priorityScore = std::round(score * 10) / 10;
    track.alarmLevel = level;
    if (level != target.level) {
        orvexcore::AlarmEvent event;
        event.pointIndex = 0;
        event.previousLevel = target.level;
        event.currentLevel = level;
        event.timestamp = now;
        event.priorityScore = track.priorityScore;
        event.objectClass = target.objectClass;
        track.alarmEvents.append(event);
        target.level = level;
    }
    target.seen = true;
    return track;
}

TickResult Scenario::step(const QDateTime& now, const std::vector<ZoneArea>& zones)
{
    ++m_tick;
    const double t = seconds();
    TickResult result;
    for (Target& target : m_targets) {
        const double age = t - target.born;
        bool gone = target.life > 0 && age > target.life;
        if (!gone && target.seen)
            gone = std::hypot(target.x, target.y) > m_options.radius * 1.01 && age > 5;
        if (gone) {
            result.removed.append(trackId(target.number));
            for (const QString& name : target.inside)
                result.crossings.push_back({target.number, name, false});
            target = spawn(m_nextNumber++, t, false);
        }
        result.tracks.append(update(target, now, zones, result));
    }
    return result;
}

orvexcore::TrackId Scenario::trackId(int number) const
{
    orvexcore::TrackId id;
    id.source = number;
    id.unique = m_options.run.isEmpty() ? QStringLiteral("%1-%2").arg(m_options.deviceId).arg(number)
                                        : QStringLiteral("%1-%2-%3").arg(m_options.deviceId, m_options.run).arg(number);
    id.unit = m_options.radarUnit;
    id.device = m_options.deviceId;
    return id;
}

int Scenario::nearestTarget() const
{
    int number = 0;
    double best = 0;
    for (const Target& target : m_targets) {
        if (!target.seen)
            continue;
        if (number == 0 || target.range < best) {
            number = target.number;
            best = target.range;
        }
    }
    return number;
}

QList<int> Scenario::targetNumbers() const
{
    QList<int> numbers;
    for (const Target& target : m_targets)
        numbers.append(target.number);
    return numbers;
}

} // namespace zelttest::sitesim
