#include "CoreTestSupport.h"

#include "core/tracks/Track.h"
#include "core/tracks/TrackExceptions.h"
#include "core/tracks/TrackOp.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <set>

using namespace zelttest;
using orvexcore::AlarmEvent;
using orvexcore::AlarmLevel;
using orvexcore::ObjectClass;
using orvexcore::Track;
using orvexcore::TrackId;
using orvexcore::TrackPoint;

namespace {

TrackPoint makePoint(double latitude, double longitude, double full = 10.0)
{
    TrackPoint point;
    point.coord = QGeoCoordinate(latitude, longitude, 100.0);
    point.timestamp = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9, 250), Qt::UTC);
    point.velocity = {1.5, -2.0, 0.25, 3.0, full};
    point.geometry = {10, 20, 30, 1500.4, 1400.6, 45.5, 2.5};
    point.meter = {-70.5, 0.02};
    return point;
}

AlarmEvent makeEvent(int pointIndex, AlarmLevel::Value level)
{
    AlarmEvent event;
    event.pointIndex = pointIndex;
    event.previousLevel = AlarmLevel::NONE;
    event.currentLevel = level;
    event.timestamp = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9), Qt::UTC);
    event.priorityScore = 0.5;
    event.objectClass = ObjectClass::DRONE;
    return event;
}

TrackId makeId()
{
    return {7, QStringLiteral("u-7"), QStringLiteral("radar"), QStringLiteral("dev")};
}

/// A track of \a count points along a meridian with events at \a eventPoints.
Track makeTrack(int count, std::initializer_list<int> eventPoints = {})
{
    Track track;
    track.id = makeId();
    for (int i = 0; i < count; ++i)
        track.points.append(makePoint(50.0 + i * 0.001, 30.0, i));
    track.objectClass = ObjectClass::HUMAN;
    track.priorityScore = 0.9;
    track.alarmLevel = AlarmLevel::HIGH;
    for (int index : eventPoints)
        track.alarmEvents.append(makeEvent(index, AlarmLevel::MEDIUM));
    return track;
}

} // namespace

TEST(TrackIdentity, EqualityAndOrder)
{
    const TrackId a{5, QStringLiteral("b"), QStringLiteral("u"), QStringLiteral("d")};
    const TrackId b{7, QStringLiteral("a"), QStringLiteral("u"), QStringLiteral("d")};
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    TrackId caseOnly = a;
    caseOnly.device = QStringLiteral("D");
    EXPECT_NE(a, caseOnly);
    EXPECT_TRUE((a < caseOnly) != (caseOnly < a));
    TrackId uniqueOnly = a;
    uniqueOnly.unique = QStringLiteral("c");
    EXPECT_NE(a, uniqueOnly);
    EXPECT_TRUE(a < uniqueOnly);
    EXPECT_TRUE((TrackId{-1, {}, {}, {}} < TrackId{0, {}, {}, {}}));
    EXPECT_FALSE(a < a);
    EXPECT_FALSE(a != a);

    const TrackId nulls{1, QString(), QString(), QString()};
    const TrackId empties{1, QStringLiteral(""), QStringLiteral(""), QStringLiteral("")};
    EXPECT_EQ(nulls, empties);
    EXPECT_FALSE(nulls < empties || empties < nulls);
    EXPECT_EQ(std::set<TrackId>({nulls, empties, a, b, a}).size(), 3u);
    EXPECT_EQ(compactJson(json::toValue(nulls)), R"({"device":"","source":1,"unique":"","unit":""})");
}

TEST(TrackIdentity, Json)
{
    EXPECT_EQ(json::fromValue<TrackId>(json::toValue(makeId())), makeId());
    EXPECT_EQ(json::fromValue<TrackId>(jsonValue(R"({"source": 12.7, "unique": "u", "unit": "x", "device": "d", "type": 1})")).source, 12);
    EXPECT_EQ(json::fromValue<TrackId>(jsonValue(R"({"source": -3.5, "unique": "u", "unit": "x", "device": "d"})")).source, -3);
    expectJsonFailure<exception::json::MissingNode>(
        [] { json::fromValue<TrackId>(jsonValue(R"({"source": 1, "unique": "u", "unit": "x"})")); }, QStringLiteral("device"));
    expectJsonFailure<exception::json::UnexpectedType>(
        [] { json::fromValue<TrackId>(jsonValue(R"({"source": "12", "unique": "u", "unit": "x", "device": "d"})")); },
        QStringLiteral("source"));
    expectJsonFailure<exception::json::UnexpectedType>(
        [] { json::fromValue<TrackId>(jsonValue(R"({"source": 1, "unique": "u", "unit": null, "device": "d"})")); },
        QStringLiteral("unit"));
    expectJsonFailure<exception::json::UnexpectedType>([] { json::fromValue<TrackId>(jsonValue("[]")); }, QString());
}

TEST(TrackIdentity, QmlSeesFourConstantProperties)
{
    const QMetaObject& meta = TrackId::staticMetaObject;
    EXPECT_STREQ(meta.className(), "orvexcore::TrackId");
    ASSERT_EQ(meta.propertyCount(), 4);
    const char* names[] = {"source", "unique", "unit", "device"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(meta.property(i).name(), names[i]);
        EXPECT_TRUE(meta.property(i).isConstant());
        EXPECT_FALSE(meta.property(i).isWritable());
    }
    const TrackId id = makeId();
    EXPECT_EQ(meta.property(1).readOnGadget(&id).toString(), QStringLiteral("u-7"));
}

TEST(TrackPointRecord, Equality)
{
    const TrackPoint point = makePoint(50, 30);
    EXPECT_EQ(point, makePoint(50, 30));
    TrackPoint later = point;
    later.timestamp = later.timestamp.addMSecs(1);
    EXPECT_FALSE(later == point);
    TrackPoint nudged = point;
    nudged.velocity.radial = std::nextafter(nudged.velocity.radial, 10.0);
    EXPECT_FALSE(nudged == point);
    TrackPoint nan = point;
    nan.geometry.range = std::nan("");
    EXPECT_FALSE(nan == nan);
    TrackPoint negativeZero = point;
    negativeZero.meter.rcs = 0.0;
    TrackPoint positiveZero = negativeZero;
    negativeZero.meter.rcs = -0.0;
    EXPECT_EQ(negativeZero, positiveZero);
    // Invalid coordinates pass the coordinate step; a NaN number does not pass its own.
    TrackPoint invalid = point;
    invalid.coord = QGeoCoordinate();
    EXPECT_EQ(invalid, invalid);
    // The same instant in two time specs is the same timestamp.
    TrackPoint offset = point;
    offset.timestamp = QDateTime(QDate(2024, 3, 3), QTime(16, 5, 9, 250), Qt::OffsetFromUTC, 7200);
    EXPECT_EQ(offset, point);
    EXPECT_EQ(TrackPoint(), TrackPoint());
}

TEST(TrackPointRecord, WrittenFormAndRoundTrip)
{
    const QJsonObject object = json::toValue(makePoint(50, 30)).toObject();
    EXPECT_EQ(object.keys(), (QStringList{"coord", "geometry", "meter", "timestamp", "velocity"}));
    EXPECT_EQ(object.value(QStringLiteral("velocity")).toObject().keys(), (QStringList{"vfull", "vrad", "vx", "vy", "vz"}));
    EXPECT_EQ(object.value(QStringLiteral("geometry")).toObject().keys(),
              (QStringList{"azimuth", "distance", "elevation", "range", "x", "y", "z"}));
    EXPECT_EQ(object.value(QStringLiteral("meter")).toObject().keys(), (QStringList{"amplitude", "rcs"}));
    EXPECT_EQ(object.value(QStringLiteral("coord")).toObject().keys(), (QStringList{"altitude", "latitude", "longitude"}));
    EXPECT_EQ(object.value(QStringLiteral("timestamp")).toString(), QStringLiteral("2024-03-03T14:05:09.250Z"));

    const QDate date(2024, 3, 3);
    const QTime time(14, 5, 9, 250);
    for (const QDateTime& timestamp : {QDateTime(date, time, Qt::LocalTime), QDateTime(date, time, Qt::UTC),
                                       QDateTime(date, time, Qt::OffsetFromUTC, -5400), QDateTime()}) {
        TrackPoint point = makePoint(50, 30);
        point.timestamp = timestamp;
        const QJsonValue text = jsonValue(compactJson(json::toValue(point)).c_str());
        const TrackPoint read = json::fromValue<TrackPoint>(text);
        EXPECT_EQ(read, point) << compactJson(text);
        EXPECT_EQ(read.timestamp.timeSpec(), timestamp.timeSpec());
    }
    TrackPoint local = makePoint(50, 30);
    local.timestamp = QDateTime(date, time, Qt::LocalTime);
    EXPECT_EQ(json::toValue(local).toObject().value(QStringLiteral("timestamp")).toString(), QStringLiteral("2024-03-03T14:05:09.250"));
    TrackPoint unset;
    EXPECT_EQ(json::toValue(unset).toObject().value(QStringLiteral("timestamp")).toString(), QString());

    // A point made without values writes zeros, so only its invalid coordinate does not come back.
    TrackPoint blank;
    blank.coord = QGeoCoordinate(0, 0, 0);
    EXPECT_EQ(json::fromValue<TrackPoint>(jsonValue(compactJson(json::toValue(blank)).c_str())), blank);
}

TEST(TrackPointRecord, ReadFailures)
{
    const QJsonObject good = json::toValue(makePoint(50, 30)).toObject();
    const auto without = [&](const QString& group, const QString& key) {
        QJsonObject point = good;
        if (key.isEmpty()) {
            point.remove(group);
        } else {
            QJsonObject inner = point.value(group).toObject();
            inner.remove(key);
            point.insert(group, inner);
        }
        return point;
    };
    const auto read = [](const QJsonObject& point) { return [point] { json::fromValue<TrackPoint>(point); }; };
    expectJsonFailure<exception::json::MissingNode>(read(without("meter", {})), QStringLiteral("meter"));
    expectJsonFailure<exception::json::MissingNode>(read(without("velocity", "vrad")), QStringLiteral("velocity > vrad"));
    QJsonObject emptyMeter = good;
    emptyMeter.insert(QStringLiteral("meter"), QJsonObject());
    expectJsonFailure<exception::json::MissingNode>(read(emptyMeter), QStringLiteral("meter > rcs"));
    expectJsonFailure<exception::json::MissingNode>(read(without("coord", "longitude")), QStringLiteral("coord > longitude"));

    QJsonObject numberTimestamp = good;
    numberTimestamp.insert(QStringLiteral("timestamp"), 5);
    expectJsonFailure<exception::json::UnexpectedType>(read(numberTimestamp), QStringLiteral("timestamp"));
    QJsonObject badTimestamp = good;
    badTimestamp.insert(QStringLiteral("timestamp"), QStringLiteral("3rd of March"));
    const auto error = expectThrow<exception::json::UnexpectedValue>(read(badTimestamp));
    if (error) {
        EXPECT_EQ(errorItem<exception::json::Value>(*error).value_or(QString()), QStringLiteral("3rd of March"));
    }

    QJsonObject geometry = good.value(QStringLiteral("geometry")).toObject();
    geometry.insert(QStringLiteral("range"), QStringLiteral("12"));
    QJsonObject stringRange = good;
    stringRange.insert(QStringLiteral("geometry"), geometry);
    expectJsonFailure<exception::json::UnexpectedType>(read(stringRange), QStringLiteral("geometry > range"));
    geometry.insert(QStringLiteral("range"), 12);
    geometry.insert(QStringLiteral("extra"), true);
    QJsonObject integerRange = good;
    integerRange.insert(QStringLiteral("geometry"), geometry);
    integerRange.insert(QStringLiteral("extra"), 1);
    EXPECT_EQ(json::fromValue<TrackPoint>(integerRange).geometry.range, 12.0);

    // A non-finite number becomes null in JSON text, which no number member accepts.
    TrackPoint infinite = makePoint(50, 30);
    infinite.velocity.full = std::numeric_limits<double>::infinity();
    const QJsonValue text = jsonValue(compactJson(json::toValue(infinite)).c_str());
    expectJsonFailure<exception::json::UnexpectedType>([&] { json::fromValue<TrackPoint>(text); }, QStringLiteral("velocity > vfull"));
}

TEST(TrackRecord, JsonRoundTrip)
{
    Track empty;
    empty.id = makeId();
    const QJsonObject emptyObject = json::toValue(empty).toObject();
    EXPECT_EQ(compactJson(emptyObject.value(QStringLiteral("points"))), "[]");
    EXPECT_EQ(compactJson(emptyObject.value(QStringLiteral("alarm_events"))), "[]");
    EXPECT_EQ(emptyObject.value(QStringLiteral("object_class")).toString(), QStringLiteral("UNDEFINED"));
    EXPECT_EQ(json::fromValue<Track>(emptyObject), empty);

    const Track track = makeTrack(4, {1, 3});
    const QJsonValue text = jsonValue(compactJson(json::toValue(track)).c_str());
    EXPECT_EQ(json::fromValue<Track>(text), track);
    EXPECT_EQ(text.toObject().value(QStringLiteral("alarm_level")).toString(), QStringLiteral("HIGH"));

    Track stray = track;
    stray.objectClass = static_cast<ObjectClass::Value>(7);
    EXPECT_EQ(json::toValue(stray).toObject().value(QStringLiteral("object_class")).toString(), QString());

    Track nanScore = track;
    nanScore.priorityScore = std::nan("");
    EXPECT_FALSE(nanScore == nanScore);
    Track swapped = track;
    swapped.points.swapItemsAt(0, 1);
    EXPECT_FALSE(swapped == track);
    Track otherEventTime = track;
    otherEventTime.alarmEvents[1].timestamp = otherEventTime.alarmEvents[1].timestamp.addSecs(1);
    EXPECT_FALSE(otherEventTime == track);
}

TEST(TrackRecord, ReadFailuresNameTheirPath)
{
    const QJsonObject good = json::toValue(makeTrack(5, {0, 1, 2, 4})).toObject();
    struct Case
    {
        std::function<void(QJsonObject&)> change;
        const char* kind;
        const char* path;
    };
    const auto set = [](const char* key, QJsonValue value) {
        return [key, value](QJsonObject& o) { o.insert(QString::fromLatin1(key), value); };
    };
    const auto removeInElement = [](const char* array, int index, const char* group, const char* key) {
        return [=](QJsonObject& o) {
            QJsonArray elements = o.value(QLatin1String(array)).toArray();
            QJsonObject element = elements.at(index).toObject();
            if (group) {
                QJsonObject inner = element.value(QLatin1String(group)).toObject();
                inner.remove(QLatin1String(key));
                element.insert(QLatin1String(group), inner);
            } else {
                element.remove(QLatin1String(key));
            }
            elements.replace(index, element);
            o.insert(QLatin1String(array), elements);
        };
    };
    const Case cases[] = {
        {set("object_class", QStringLiteral("drone")), "conversion", "object_class"},
        {set("object_class", QStringLiteral("Drone")), "conversion", "object_class"},
        {set("object_class", 100), "type", "object_class"},
        {set("alarm_level", QStringLiteral("critical")), "conversion", "alarm_level"},
        {set("alarm_level", 3), "type", "alarm_level"},
        {set("points", QJsonValue::Null), "type", "points"},
        {set("priority_score", QStringLiteral("0.75")), "type", "priority_score"},
        {[](QJsonObject& o) { o.remove(QStringLiteral("alarm_events")); }, "missing", "alarm_events"},
        {removeInElement("alarm_events", 3, nullptr, "timestamp"), "missing", "alarm_events > 3 > timestamp"},
        {removeInElement("points", 4, "velocity", "vrad"), "missing", "points > 4 > velocity > vrad"},
        {removeInElement("points", 3, nullptr, "coord"), "missing", "points > 3 > coord"},
        {[](QJsonObject& o) {
             QJsonObject id = o.value(QStringLiteral("id")).toObject();
             id.remove(QStringLiteral("unit"));
             o.insert(QStringLiteral("id"), id);
         },
         "missing", "id > unit"},
    };
    for (const Case& c : cases) {
        QJsonObject object = good;
        c.change(object);
        const auto read = [object] { json::fromValue<Track>(object); };
        const QString path = QString::fromLatin1(c.path);
        const std::string kind = c.kind;
        SCOPED_TRACE(c.path);
        if (kind == "missing")
            expectJsonFailure<exception::json::MissingNode>(read, path);
        else if (kind == "type")
            expectJsonFailure<exception::json::UnexpectedType>(read, path);
        else
            expectJsonFailure<exception::ConversionError>(read, path);
    }
    QJsonObject withPriority = good;
    withPriority.insert(QStringLiteral("priority_score"), 0.75);
    withPriority.insert(QStringLiteral("object_class"), QStringLiteral("DRONE"));
    withPriority.insert(QStringLiteral("alarm_level"), QStringLiteral("CRITICAL"));
    const Track read = json::fromValue<Track>(withPriority);
    EXPECT_EQ(read.priorityScore, 0.75);
    EXPECT_EQ(read.objectClass, ObjectClass::DRONE);
    EXPECT_EQ(read.alarmLevel, AlarmLevel::CRITICAL);

    // A failing track fails the whole array, with its index in front.
    QJsonObject broken = good;
    broken.remove(QStringLiteral("points"));
    expectJsonFailure<exception::json::MissingNode>(
        [&] { json::fromObject<QList<Track>>(QJsonObject{{"tracks", QJsonArray{good, broken}}}, QStringLiteral("tracks")); },
        QStringLiteral("tracks > 1 > points"));
}

TEST(TrackOperations, MergeAppendsAndRebases)
{
    Track stored = makeTrack(3, {2});
    stored.alarmLevel = AlarmLevel::HIGH;
    Track update = makeTrack(2, {1});
    update.objectClass = ObjectClass::CAR;
    update.priorityScore = 0.4;
    update.alarmLevel = AlarmLevel::NONE;
    stored += update;
    ASSERT_EQ(stored.points.size(), 5);
    EXPECT_EQ(stored.points.at(3), update.points.at(0));
    ASSERT_EQ(stored.alarmEvents.size(), 2);
    EXPECT_EQ(stored.alarmEvents.at(0).pointIndex, 2);
    EXPECT_EQ(stored.alarmEvents.at(1).pointIndex, 4);
    EXPECT_EQ(stored.objectClass, ObjectClass::CAR);
    EXPECT_EQ(stored.priorityScore, 0.4);
    EXPECT_EQ(stored.alarmLevel, AlarmLevel::NONE);
    EXPECT_EQ(update.alarmEvents.at(0).pointIndex, 1);

    Track bare = makeTrack(0);
    bare.objectClass = ObjectClass::TREE;
    bare.priorityScore = 0.1;
    bare.alarmLevel = AlarmLevel::MEDIUM;
    stored += bare;
    EXPECT_EQ(stored.points.size(), 5);
    EXPECT_EQ(stored.alarmEvents.size(), 2);
    EXPECT_EQ(stored.objectClass, ObjectClass::TREE);
    EXPECT_EQ(stored.alarmLevel, AlarmLevel::MEDIUM);
}

TEST(TrackOperations, MergeRefusesAnotherTrack)
{
    Track stored = makeTrack(3, {2});
    const Track before = stored;
    Track other = makeTrack(2, {0});
    other.id.unit = QStringLiteral("camera");
    expectThrow<exception::track::InvalidId>([&] { stored += other; });
    EXPECT_EQ(stored, before);
    expectThrow<exception::track::TrackException>([&] { stored += other; });
}

TEST(TrackOperations, CutKeepsTheLastPoints)
{
    const Track track = makeTrack(10, {2, 8});
    const Track cut = track / 4;
    ASSERT_EQ(cut.points.size(), 4);
    EXPECT_EQ(cut.points.first(), track.points.at(6));
    EXPECT_EQ(cut.points.last(), track.points.at(9));
    ASSERT_EQ(cut.alarmEvents.size(), 1);
    EXPECT_EQ(cut.alarmEvents.at(0).pointIndex, 2);
    EXPECT_EQ(cut.id, track.id);
    EXPECT_EQ(cut.alarmLevel, track.alarmLevel);
    EXPECT_EQ(track / 10, track);
    expectThrow<exception::track::OutOfRange>([&] { (void)(track / 11); });
    const Track none = track / 0;
    EXPECT_TRUE(none.points.isEmpty());
    EXPECT_TRUE(none.alarmEvents.isEmpty());
    EXPECT_TRUE((track / -3).points.isEmpty());
}

TEST(TrackOperations, CoordinateComparison)
{
    using orvexcore::isCoordinatesEqual;
    EXPECT_TRUE(isCoordinatesEqual(QGeoCoordinate(50, 30), QGeoCoordinate(50 + 1e-12, 30)));
    EXPECT_FALSE(isCoordinatesEqual(QGeoCoordinate(50, 30), QGeoCoordinate(50 + 1e-10, 30)));
    EXPECT_FALSE(isCoordinatesEqual(QGeoCoordinate(50, 30), QGeoCoordinate(50, 30 + 1e-10)));
    EXPECT_TRUE(isCoordinatesEqual(QGeoCoordinate(0, 0), QGeoCoordinate(0, 0)));
    EXPECT_FALSE(isCoordinatesEqual(QGeoCoordinate(0, 0), QGeoCoordinate(1e-13, 0)));
    EXPECT_FALSE(isCoordinatesEqual(QGeoCoordinate(), QGeoCoordinate()));
    EXPECT_TRUE(isCoordinatesEqual(QGeoCoordinate(50, 30, 1), QGeoCoordinate(50, 30, 900)));
}

TEST(TrackOperations, PathSkipsConsecutiveRepeats)
{
    Track track = makeTrack(0);
    const QGeoCoordinate a(50, 30, 1);
    const QGeoCoordinate b(51, 31, 1);
    for (const QGeoCoordinate& coordinate : {a, a, b, a}) {
        TrackPoint point = makePoint(0, 0);
        point.coord = coordinate;
        track.points.append(point);
    }
    const QVariantList path = orvexcore::getTrackPoints(track);
    ASSERT_EQ(path.size(), 3);
    EXPECT_EQ(path.at(0).value<QGeoCoordinate>(), a);
    EXPECT_EQ(path.at(1).value<QGeoCoordinate>(), b);
    EXPECT_EQ(path.at(2).value<QGeoCoordinate>(), a);
    EXPECT_EQ(orvexcore::getTrackPoints(makeTrack(1)).size(), 1);
    EXPECT_TRUE(orvexcore::getTrackPoints(makeTrack(0)).isEmpty());
}

TEST(TrackOperations, PathCacheKeepsTheRepeatRuleAcrossUpdates)
{
    // Updates of A | A B | B | A A C: a repeat that opens an update is left out as one inside it is.
    const QGeoCoordinate a(50, 30, 1);
    const QGeoCoordinate b(51, 31, 1);
    const QGeoCoordinate c(52, 32, 1);
    Track track = makeTrack(0);
    orvexcore::TrackPathCache cache(track.points);
    for (const QList<QGeoCoordinate>& coordinates : QList<QList<QGeoCoordinate>> {{a}, {a, b}, {b}, {a, a, c}}) {
        Track update = makeTrack(0);
        for (const QGeoCoordinate& coordinate : coordinates) {
            TrackPoint point = makePoint(0, 0);
            point.coord = coordinate;
            update.points.append(point);
        }
        track += update;
        cache.append(update.points);
        EXPECT_EQ(cache.count(), track.points.size());
        EXPECT_EQ(orvexcore::getTrackPath(track, cache).path(), orvexcore::getTrackPath(track).path());
    }
    EXPECT_EQ(cache.path().path(), (QList<QGeoCoordinate> {a, b, a, c}));

    // Taken while it is held elsewhere (as a map line holds it), the path stays as it was taken.
    const QGeoPath held = cache.path();
    TrackPoint far = makePoint(53, 33);
    cache.append({far});
    EXPECT_EQ(held.path().size(), 4);
    EXPECT_EQ(cache.path().path().size(), 5);

    // A cache that does not count the track's points is not used: the path is built afresh.
    Track other = makeTrack(3);
    EXPECT_EQ(orvexcore::getTrackPath(other, cache).path(), orvexcore::getTrackPath(other).path());
    EXPECT_EQ(orvexcore::getTrackPath(other, orvexcore::TrackPathCache()).path().size(), 3);

    // An invalid coordinate empties the path, as a geographic path built from a list refuses it.
    TrackPoint nowhere = makePoint(0, 0);
    nowhere.coord = QGeoCoordinate();
    cache.append({nowhere, far});
    EXPECT_TRUE(cache.path().path().isEmpty());
    EXPECT_EQ(cache.count(), 10);
}

TEST(TrackOperations, AlarmListSkipsIndexesOutsideThePoints)
{
    Track track = makeTrack(3, {1, 1});
    track.alarmEvents.append(makeEvent(3, AlarmLevel::CRITICAL));
    track.alarmEvents.append(makeEvent(-1, AlarmLevel::CRITICAL));
    track.alarmEvents.append(makeEvent(2, AlarmLevel::HIGH));
    const QVariantList alarms = orvexcore::alarmsList(track);
    ASSERT_EQ(alarms.size(), 3);
    EXPECT_EQ(alarms.at(0).toMap().value(QStringLiteral("coord")).value<QGeoCoordinate>(), track.points.at(1).coord);
    EXPECT_EQ(alarms.at(1).toMap().value(QStringLiteral("coord")), alarms.at(0).toMap().value(QStringLiteral("coord")));
    EXPECT_EQ(alarms.at(2).toMap().value(QStringLiteral("level")).toInt(), int(AlarmLevel::HIGH));
    EXPECT_TRUE(orvexcore::alarmsList(makeTrack(2)).isEmpty());
}

TEST(TrackOperations, TimestampsFollowTheLocalZoneAcrossOffsetChanges)
{
    // A zone with summer time, whatever the machine's own zone is.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    auto timestampOf = [](const QDateTime& time) {
        Track track = makeTrack(1);
        track.points[0].timestamp = time;
        return orvexcore::toQVariantMap(track, track.points.at(0)).value(QStringLiteral("last_timestamp")).toString();
    };
    const QDateTime change(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC);
    EXPECT_EQ(timestampOf(change.addSecs(-1)), QStringLiteral("01:59:59 31.03.2024"));
    EXPECT_EQ(timestampOf(change), QStringLiteral("03:00:00 31.03.2024"));
    EXPECT_EQ(timestampOf(change.addSecs(-1)), QStringLiteral("01:59:59 31.03.2024"));
    // A local time reads as the same instant in UTC does.
    EXPECT_EQ(timestampOf(change.toLocalTime()), QStringLiteral("03:00:00 31.03.2024"));
    EXPECT_EQ(timestampOf(change.addSecs(-1).toLocalTime()), QStringLiteral("01:59:59 31.03.2024"));
    // One map's first and last times on both sides of the change, read again and again.
    Track straddling = makeTrack(2);
    straddling.points[0].timestamp = change.addSecs(-1);
    straddling.points[1].timestamp = change.addSecs(3600);
    for (int i = 0; i < 3; ++i) {
        const QVariantMap map = orvexcore::toQVariantMap(straddling, straddling.points.at(1));
        EXPECT_EQ(map.value(QStringLiteral("first_timestamp")).toString(), QStringLiteral("01:59:59 31.03.2024"));
        EXPECT_EQ(map.value(QStringLiteral("last_timestamp")).toString(), QStringLiteral("04:00:00 31.03.2024"));
    }
    // Both sides of both changes of a year, and times before 1970, as the zone file gives them.
    for (const QDateTime& start : {QDateTime(QDate(2024, 3, 30), QTime(22, 0), Qt::UTC),
                                   QDateTime(QDate(2024, 10, 26), QTime(23, 0), Qt::UTC),
                                   QDateTime(QDate(1965, 6, 1), QTime(0, 0), Qt::UTC)}) {
        for (int minute = 0; minute < 6 * 60; minute += 7) {
            const QDateTime time = start.addSecs(minute * 60 + 13);
            EXPECT_EQ(timestampOf(time), time.toLocalTime().toString(QStringLiteral("hh:mm:ss dd.MM.yyyy")))
                << time.toString(Qt::ISODate).toStdString();
        }
    }
    EXPECT_EQ(timestampOf(QDateTime()), QString());
    // Digits padded at every width, at midnight and on the last second of a year.
    EXPECT_EQ(timestampOf(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(-1)), QStringLiteral("00:59:59 01.01.2024"));
    EXPECT_EQ(timestampOf(QDateTime(QDate(2024, 12, 31), QTime(22, 59, 59), Qt::UTC)), QStringLiteral("23:59:59 31.12.2024"));
    EXPECT_EQ(timestampOf(QDateTime(QDate(9999, 12, 31), QTime(22, 59, 59), Qt::UTC)), QStringLiteral("23:59:59 31.12.9999"));
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
}

TEST(TrackOperations, InformationMap)
{
    Track track = makeTrack(1);
    track.points[0].timestamp = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9), Qt::LocalTime);
    const QVariantMap one = orvexcore::toQVariantMap(track, track.points.at(0));
    EXPECT_EQ(one.size(), 16);
    EXPECT_EQ(one.value(QStringLiteral("first_timestamp")).toString(), QStringLiteral("14:05:09 03.03.2024"));
    EXPECT_EQ(one.value(QStringLiteral("last_timestamp")), one.value(QStringLiteral("first_timestamp")));
    EXPECT_EQ(one.value(QStringLiteral("averageVelocity")).toDouble(), track.points.at(0).velocity.full);
    EXPECT_EQ(one.value(QStringLiteral("id")).value<TrackId>(), track.id);
    EXPECT_EQ(one.value(QStringLiteral("objectClass")).toInt(), 103);
    EXPECT_EQ(one.value(QStringLiteral("alarmLevel")).toInt(), 2);

    Track four = makeTrack(4); // full velocities 0, 1, 2, 3
    four.points[3].timestamp = QDateTime();
    const TrackPoint& current = four.points.at(2);
    const QVariantMap map = orvexcore::toQVariantMap(four, current);
    EXPECT_EQ(map.value(QStringLiteral("pointsCount")).toInt(), 4);
    EXPECT_DOUBLE_EQ(map.value(QStringLiteral("averageVelocity")).toDouble(), 1.5);
    EXPECT_EQ(map.value(QStringLiteral("currentVelocity")).toDouble(), 2.0);
    EXPECT_EQ(map.value(QStringLiteral("radialVelocity")).toDouble(), current.velocity.radial);
    EXPECT_EQ(map.value(QStringLiteral("amplitude")).toDouble(), current.meter.amplitude);
    EXPECT_EQ(map.value(QStringLiteral("radarCrossSection")).toDouble(), current.meter.rcs);
    EXPECT_EQ(map.value(QStringLiteral("distance")).toDouble(), current.geometry.distance);
    EXPECT_EQ(map.value(QStringLiteral("range")).toDouble(), current.geometry.range);
    EXPECT_EQ(map.value(QStringLiteral("azimuth")).toDouble(), current.geometry.azimuth);
    EXPECT_EQ(map.value(QStringLiteral("elevation")).toDouble(), current.geometry.elevation);
    EXPECT_EQ(map.value(QStringLiteral("priorityScore")).toDouble(), 0.9);
    EXPECT_EQ(map.value(QStringLiteral("last_timestamp")).toString(), QString());

    const QVariantMap empty = orvexcore::toQVariantMap(makeTrack(0), TrackPoint());
    EXPECT_EQ(empty.value(QStringLiteral("pointsCount")).toInt(), 0);
    EXPECT_EQ(empty.value(QStringLiteral("averageVelocity")).toDouble(), 0.0);
    EXPECT_EQ(empty.value(QStringLiteral("first_timestamp")).toString(), QString());
}
