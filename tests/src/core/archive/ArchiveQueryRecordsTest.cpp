#include "../CoreTestSupport.h"
#include "JsonFailure.h"

#include "core/archive/Provider.h"
#include "core/archive/segments/TypeQt.h"

#include <QGeoPolygon>
#include <QTimeZone>

#include <functional>

using namespace zelttest;
using namespace orvex::archive::core;

namespace {

orvexcore::Track sampleTrack(const QString& unique)
{
    orvexcore::Track track;
    track.id.source = 3;
    track.id.unique = unique;
    track.id.unit = QStringLiteral("u");
    track.id.device = QStringLiteral("radar-1");
    track.objectClass = orvexcore::ObjectClass::DRONE;
    track.priorityScore = 0.5;
    track.alarmLevel = orvexcore::AlarmLevel::HIGH;
    track.points.append(orvexcore::TrackPoint());
    return track;
}

QString trackText(const QString& unique)
{
    return QString::fromStdString(compactJson(json::toValue(sampleTrack(unique))));
}

QDateTime utc(int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute, second, ms), Qt::UTC);
}

} // namespace

TEST(ArchiveTrackFilter, DefaultWritesElevenKeys)
{
    EXPECT_EQ(compactJson(json::toValue(TrackFilter())),
              R"({"alarm_levels":[],"count":null,"device_ids":[],"geo_zones":[],"max_priority_score":null,)"
              R"("max_timestamp":null,"min_alarm_events_count":null,"min_priority_score":null,)"
              R"("min_timestamp":null,"object_classes":[],"offset":null})");
}

TEST(ArchiveTrackFilter, WritesValuesAsGiven)
{
    TrackFilter filter;
    filter.deviceIds = {QStringLiteral("b"), QStringLiteral("a")};
    filter.objectClasses = {orvexcore::ObjectClass::FALSE_ALARM, orvexcore::ObjectClass::DRONE};
    filter.alarmLevels = {orvexcore::AlarmLevel::CRITICAL};
    // Three hours ahead of UTC: the instant goes out in UTC, milliseconds cut off.
    filter.minTimestamp = QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 750), Qt::OffsetFromUTC, 3 * 3600);
    filter.maxTimestamp = QDateTime();
    filter.minPriorityScore = 90;
    filter.maxPriorityScore = 10;
    filter.minAlarmEventsCount = -1;
    filter.offset = 0;
    filter.count = 0;
    filter.geoZones.emplace_back(QGeoPolygon({{1, 2}, {1, 3}, {2, 3}}), QColor(Qt::red));

    const QJsonObject written = json::toValue(filter).toObject();
    EXPECT_EQ(written.size(), 11);
    EXPECT_EQ(compactJson(written.value("device_ids")), R"(["b","a"])");
    EXPECT_EQ(compactJson(written.value("object_classes")), R"(["FALSE_ALARM","DRONE"])");
    EXPECT_EQ(compactJson(written.value("alarm_levels")), R"(["CRITICAL"])");
    EXPECT_EQ(written.value("min_timestamp"), QJsonValue("2024-03-05T09:00:00Z"));
    // Set but invalid: the empty text, not null.
    EXPECT_EQ(written.value("max_timestamp"), QJsonValue(""));
    EXPECT_EQ(written.value("min_priority_score"), QJsonValue(90));
    EXPECT_EQ(written.value("max_priority_score"), QJsonValue(10));
    EXPECT_EQ(written.value("min_alarm_events_count"), QJsonValue(-1));
    EXPECT_EQ(written.value("offset"), QJsonValue(0));
    EXPECT_EQ(written.value("count"), QJsonValue(0));
    ASSERT_EQ(written.value("geo_zones").toArray().size(), 1);
    EXPECT_TRUE(written.value("geo_zones").toArray().at(0).toObject().contains("area"));
    EXPECT_TRUE(written.value("geo_zones").toArray().at(0).toObject().contains("color"));

    filter.maxTimestamp = utc(13, 0, 1, 999);
    const auto back = json::fromValue<TrackFilter>(json::toValue(filter));
    EXPECT_EQ(back.deviceIds, filter.deviceIds);
    EXPECT_EQ(back.objectClasses, filter.objectClasses);
    EXPECT_EQ(back.alarmLevels, filter.alarmLevels);
    EXPECT_EQ(back.minTimestamp, utc(9, 0, 0));
    EXPECT_EQ(back.minTimestamp->timeSpec(), Qt::UTC);
    EXPECT_EQ(back.maxTimestamp, utc(13, 0, 1));
    EXPECT_EQ(back.minPriorityScore, 90);
    EXPECT_EQ(back.maxPriorityScore, 10);
    EXPECT_EQ(back.minAlarmEventsCount, -1);
    EXPECT_EQ(back.offset, 0);
    EXPECT_EQ(back.count, 0);
    ASSERT_EQ(back.geoZones.size(), 1u);
    EXPECT_EQ(back.geoZones[0].color(), QColor(Qt::red));
    EXPECT_EQ(back.geoZones[0].area().size(), 3);
}

TEST(ArchiveTrackFilter, ReadsOptionalKeys)
{
    const auto empty = json::fromValue<TrackFilter>(jsonValue("{}"));
    EXPECT_TRUE(empty.deviceIds.empty());
    EXPECT_FALSE(empty.count.has_value());
    EXPECT_FALSE(empty.minTimestamp.has_value());

    const auto nulls = json::fromValue<TrackFilter>(
        jsonValue(R"({"device_ids": null, "count": null, "min_timestamp": null, "geo_zones": null, "unknown": 1})"));
    EXPECT_TRUE(nulls.deviceIds.empty());
    EXPECT_FALSE(nulls.count.has_value());
    EXPECT_FALSE(nulls.minTimestamp.has_value());

    EXPECT_EQ(json::fromValue<TrackFilter>(jsonValue(R"({"count": 2.9})")).count, 2);

    // The wire speaks UTC: a text without a designator is that wall-clock time in UTC, and a text
    // that names an offset keeps its instant.
    const struct
    {
        const char* text;
        QDateTime expected;
    } times[] = {
        {"2024-03-05T12:00:00Z", utc(12, 0, 0)},
        {"2024-03-05T12:00:00", utc(12, 0, 0)},
        {"2024-03-05T12:00:00+03:00", utc(9, 0, 0)},
        {"2024-03-05T12:00:00.250Z", utc(12, 0, 0, 250)},
    };
    for (const auto& time : times) {
        SCOPED_TRACE(time.text);
        QJsonObject object;
        object.insert("min_timestamp", QString::fromLatin1(time.text));
        const auto filter = json::fromValue<TrackFilter>(object);
        ASSERT_TRUE(filter.minTimestamp.has_value());
        EXPECT_EQ(*filter.minTimestamp, time.expected);
        EXPECT_EQ(filter.minTimestamp->timeSpec(), Qt::UTC);
        EXPECT_EQ(filter.minTimestamp->time(), time.expected.time());
    }
}

TEST(ArchiveTrackFilter, ReadFailuresNameTheirKey)
{
    expectReadFailures<TrackFilter>({
        {"null", JsonFailure::UnexpectedType, ""},
        {"[]", JsonFailure::UnexpectedType, ""},
        {R"({"alarm_levels": "HIGH"})", JsonFailure::UnexpectedType, "alarm_levels"},
        {R"({"device_ids": ["a", "b", "c", 4]})", JsonFailure::UnexpectedType, "device_ids > 3"},
        {R"({"object_classes": ["drone"]})", JsonFailure::ConversionError, "object_classes > 0"},
        {R"({"alarm_levels": ["HIGH", "High"]})", JsonFailure::ConversionError, "alarm_levels > 1"},
        {R"({"min_timestamp": 5})", JsonFailure::UnexpectedType, "min_timestamp"},
        {R"({"max_timestamp": "yesterday"})", JsonFailure::UnexpectedValue, "max_timestamp"},
        {R"({"count": "5"})", JsonFailure::UnexpectedType, "count"},
        {R"({"min_priority_score": true})", JsonFailure::UnexpectedType, "min_priority_score"},
        {R"({"geo_zones": [{"area": [], "color": "red"}, {"area": []}]})", JsonFailure::MissingNode,
         "geo_zones > 1 > color"},
    });
}

TEST(ArchiveTrackFilter, TimeConversions)
{
    EXPECT_FALSE(convertToUtc(std::nullopt).has_value());
    EXPECT_FALSE(convertFromUtc(std::nullopt).has_value());
    const QDateTime ahead(QDate(2024, 3, 5), QTime(12, 0), Qt::OffsetFromUTC, 3 * 3600);
    EXPECT_EQ(convertToUtc(ahead)->time(), QTime(9, 0));
    EXPECT_EQ(convertFromUtc(ahead)->time(), QTime(9, 0));
    const QDateTime zoned(QDate(2024, 3, 5), QTime(12, 0), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(convertFromUtc(zoned)->time(), QTime(3, 0));
    const QDateTime local(QDate(2024, 3, 5), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(convertFromUtc(local)->time(), QTime(12, 0));
    EXPECT_EQ(convertFromUtc(local)->timeSpec(), Qt::UTC);
}

TEST(ArchiveTrackInfo, WriteAndRead)
{
    EXPECT_EQ(compactJson(json::toValue(TrackInfo())), "{}");
    EXPECT_FALSE(json::fromValue<TrackInfo>(json::toValue(TrackInfo())).trackOpt.has_value());
    EXPECT_FALSE(json::fromValue<TrackInfo>(jsonValue(R"({"other": 1})")).trackOpt.has_value());

    TrackInfo info;
    info.trackOpt = sampleTrack(QStringLiteral("t1"));
    const QJsonValue written = json::toValue(info);
    EXPECT_EQ(written.toObject().keys(), QStringList {"track"});
    const auto back = json::fromValue<TrackInfo>(written);
    ASSERT_TRUE(back.trackOpt.has_value());
    EXPECT_EQ(*back.trackOpt, *info.trackOpt);

    const QJsonValue badClass = replacedAt(written, {"track", "object_class"}, QJsonValue("drone"));
    expectReadFailure<TrackInfo>(badClass, JsonFailure::ConversionError, "track > object_class");
    const QJsonValue noId = replacedAt(written, {"track", "id", "unique"}, QJsonValue(7));
    expectReadFailure<TrackInfo>(noId, JsonFailure::UnexpectedType, "track > id > unique");
    expectReadFailures<TrackInfo>({
        {"null", JsonFailure::UnexpectedType, ""},
        {R"({"track": null})", JsonFailure::UnexpectedType, "track"},
        {R"({"track": []})", JsonFailure::UnexpectedType, "track"},
    });
}

TEST(ArchiveTracksInfo, WriteAndRead)
{
    EXPECT_EQ(compactJson(json::toValue(TracksInfo())), R"({"all_tracks_count":0,"tracks":[]})");
    const auto empty = json::fromValue<TracksInfo>(jsonValue("{}"));
    EXPECT_TRUE(empty.tracks.isEmpty());
    EXPECT_EQ(empty.allTracksCount, 0);
    const auto nulls = json::fromValue<TracksInfo>(jsonValue(R"({"tracks": null, "all_tracks_count": null})"));
    EXPECT_TRUE(nulls.tracks.isEmpty());
    EXPECT_EQ(nulls.allTracksCount, 0);

    const QString text = QStringLiteral(R"({"all_tracks_count": 7.8, "tracks": [%1, %2]})")
                             .arg(trackText(QStringLiteral("a")), trackText(QStringLiteral("b")));
    const auto info = json::fromValue<TracksInfo>(jsonValue(text.toUtf8().constData()));
    EXPECT_EQ(info.allTracksCount, 7);
    ASSERT_EQ(info.tracks.size(), 2);
    EXPECT_EQ(info.tracks[0].id.unique, "a");
    EXPECT_EQ(info.tracks[1].id.unique, "b");
    EXPECT_EQ(json::fromValue<TracksInfo>(json::toValue(info)).tracks, info.tracks);

    const QString badSecond
        = QStringLiteral(R"({"tracks": [%1, %2]})").arg(trackText("a"), trackText("b").replace("HIGH", "LOUD"));
    expectReadFailure<TracksInfo>(jsonValue(badSecond.toUtf8().constData()), JsonFailure::ConversionError,
                                  "tracks > 1 > alarm_level");
    expectReadFailures<TracksInfo>({
        {"[]", JsonFailure::UnexpectedType, ""},
        {R"({"all_tracks_count": "7"})", JsonFailure::UnexpectedType, "all_tracks_count"},
        {R"({"tracks": {}})", JsonFailure::UnexpectedType, "tracks"},
        {R"({"tracks": [null]})", JsonFailure::UnexpectedType, "tracks > 0"},
    });
}

TEST(ArchiveResultInfo, DefaultCarriesNothing)
{
    const Provider::ResultInfo<TracksInfo> result;
    EXPECT_FALSE(result.error.has_value());
    EXPECT_TRUE(result.data.tracks.isEmpty());
    EXPECT_EQ(result.data.allTracksCount, 0);
    const Provider::ResultInfo<QJsonObject> failed {QJsonObject(), ErrorInfo {QStringLiteral("Timeout")}};
    EXPECT_EQ(failed.error->message, "Timeout");
}

TEST(ArchiveTrackDatesFilter, ZoneTravelsAsBase64)
{
    TrackDatesFilter filter;
    EXPECT_EQ(filter.timeZone, QTimeZone::systemTimeZone());
    filter.deviceId = QStringLiteral("cam/1");
    filter.timeZone = QTimeZone("Europe/Berlin");
    const QJsonObject written = json::toValue(filter).toObject();
    EXPECT_EQ(written.value("time_zone"), QJsonValue(QString::fromLatin1(QByteArray("Europe/Berlin").toBase64())));
    EXPECT_EQ(written.value("device_id"), QJsonValue("cam/1"));
    const auto back = json::fromValue<TrackDatesFilter>(written);
    EXPECT_EQ(back.deviceId, "cam/1");
    EXPECT_EQ(back.timeZone.id(), QByteArray("Europe/Berlin"));

    filter.timeZone = QTimeZone();
    EXPECT_EQ(json::toValue(filter).toObject().value("time_zone"), QJsonValue(""));

    // Absent, null, or naming no zone: an invalid zone, not the system's.
    for (const char* text :
         {"{}", R"({"device_id": null, "time_zone": null})", R"({"time_zone": "bm90IGEgem9uZQ=="})"}) {
        SCOPED_TRACE(text);
        const auto read = json::fromValue<TrackDatesFilter>(jsonValue(text));
        EXPECT_TRUE(read.deviceId.isEmpty());
        EXPECT_FALSE(read.timeZone.isValid());
        EXPECT_TRUE(read.timeZone.id().isEmpty());
    }
    expectReadFailures<TrackDatesFilter>({
        {"[]", JsonFailure::UnexpectedType, ""},
        {R"({"device_id": 5})", JsonFailure::UnexpectedType, "device_id"},
        {R"({"time_zone": 5})", JsonFailure::UnexpectedType, "time_zone"},
    });
}

TEST(ArchiveTrackDatesInfo, WriteAndRead)
{
    TrackDatesInfo info;
    info.dates = {QDate(2024, 3, 5), QDate(2023, 12, 31), QDate()};
    EXPECT_EQ(compactJson(json::toValue(info)), R"({"dates":["2024-03-05","2023-12-31",""]})");
    EXPECT_EQ(json::fromValue<TrackDatesInfo>(json::toValue(info)).dates, info.dates);
    EXPECT_TRUE(json::fromValue<TrackDatesInfo>(jsonValue(R"({"dates": []})")).dates.empty());
    expectReadFailures<TrackDatesInfo>({
        {"{}", JsonFailure::MissingNode, "dates"},
        {R"({"dates": null})", JsonFailure::UnexpectedType, "dates"},
        {R"({"dates": ["2024-03-05", "2024-02-30"]})", JsonFailure::UnexpectedValue, "dates > 1"},
        {R"({"dates": [20240305]})", JsonFailure::UnexpectedType, "dates > 0"},
    });
}

TEST(ArchiveSegments, SegmentAndDateRecords)
{
    const auto segment = json::fromValue<segments::Segment>(
        jsonValue(R"({"type": 1.9, "begin": "2024-03-05T12:00:00.250Z", "end": ""})"));
    EXPECT_EQ(segment.type, segments::Type::VIDEO);
    EXPECT_EQ(segment.begin, utc(12, 0, 0, 250));
    EXPECT_TRUE(segment.end.isNull());
    // Milliseconds are not written back; UTC carries its Z, local time nothing.
    EXPECT_EQ(compactJson(json::toValue(segment)), R"({"begin":"2024-03-05T12:00:00Z","end":"","type":1})");
    segments::Segment local {segments::Type::TRACKS, QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3), Qt::LocalTime), {}};
    EXPECT_EQ(json::toValue(local).toObject().value("begin"), QJsonValue("2024-03-05T01:02:03"));

    EXPECT_EQ(
        static_cast<int>(json::fromValue<segments::Segment>(jsonValue(R"({"type": 7, "begin": "", "end": ""})")).type),
        7);
    const auto date = json::fromValue<segments::Date>(jsonValue(R"({"type": 2, "date": "2024-03-05"})"));
    EXPECT_EQ(date.type, segments::Type::TRACKS);
    EXPECT_EQ(date.date, QDate(2024, 3, 5));
    EXPECT_EQ(compactJson(json::toValue(date)), R"({"date":"2024-03-05","type":2})");

    expectReadFailures<segments::Segment>({
        {"[]", JsonFailure::UnexpectedType, ""},
        {R"({"type": "VIDEO", "begin": "", "end": ""})", JsonFailure::UnexpectedType, "type"},
        {R"({"begin": "", "end": ""})", JsonFailure::MissingNode, "type"},
        {R"({"type": 0, "begin": null, "end": ""})", JsonFailure::UnexpectedType, "begin"},
        {R"({"type": 0, "begin": ""})", JsonFailure::MissingNode, "end"},
        {R"({"type": 0, "begin": "", "end": "noon"})", JsonFailure::UnexpectedValue, "end"},
    });
    expectReadFailures<segments::Date>({
        {R"({"type": 0})", JsonFailure::MissingNode, "date"},
        {R"({"type": null, "date": ""})", JsonFailure::UnexpectedType, "type"},
        {R"({"type": 0, "date": "2024-02-30"})", JsonFailure::UnexpectedValue, "date"},
    });
}

TEST(ArchiveSegments, FilterAndReplies)
{
    SegmentsFilter filter;
    filter.deviceId = QStringLiteral("cam");
    EXPECT_EQ(compactJson(json::toValue(filter)), R"({"begin":"","device_id":"cam","end":""})");
    filter.begin = utc(0, 0, 0);
    filter.end = utc(23, 59, 59);
    const auto back = json::fromValue<SegmentsFilter>(json::toValue(filter));
    EXPECT_EQ(back.deviceId, "cam");
    EXPECT_EQ(back.begin, filter.begin);
    EXPECT_EQ(back.end, filter.end);
    expectReadFailures<SegmentsFilter>({
        {R"({"begin": "", "end": ""})", JsonFailure::MissingNode, "device_id"},
        {R"({"device_id": "a", "end": ""})", JsonFailure::MissingNode, "begin"},
    });

    const auto info = json::fromValue<SegmentsInfo>(jsonValue(
        R"({"segments": [{"type": 0, "begin": "", "end": ""}, {"type": 1, "begin": "2024-03-05T01:00:00Z", "end": ""}]})"));
    ASSERT_EQ(info.segments.size(), 2u);
    EXPECT_EQ(info.segments[1].type, segments::Type::VIDEO);
    EXPECT_EQ(json::fromValue<SegmentsInfo>(json::toValue(info)).segments.size(), 2u);
    expectReadFailures<SegmentsInfo>({
        {"{}", JsonFailure::MissingNode, "segments"},
        {R"({"segments": {}})", JsonFailure::UnexpectedType, "segments"},
        {R"({"segments": [{"type": 0, "begin": "", "end": ""}, {"type": 0, "begin": "", "end": ""},
                          {"type": 0, "begin": "x", "end": ""}]})",
         JsonFailure::UnexpectedValue, "segments > 2 > begin"},
    });

    const auto dates = json::fromValue<DatesInfo>(jsonValue(R"({"dates": [{"type": 1, "date": "2024-03-05"}]})"));
    ASSERT_EQ(dates.dates.size(), 1u);
    EXPECT_EQ(compactJson(json::toValue(dates)), R"({"dates":[{"date":"2024-03-05","type":1}]})");
    expectReadFailures<DatesInfo>({
        {"{}", JsonFailure::MissingNode, "dates"},
        {R"({"dates": [{"type": 1}]})", JsonFailure::MissingNode, "dates > 0 > date"},
    });
}

TEST(ArchiveSegments, TypeHolder)
{
    using segments::TypeQt;
    EXPECT_EQ(TypeQt::toDisplayString(TypeQt::Value::BROADCAST), TypeQt::toDisplayString(TypeQt::Value::TRACKS));
    EXPECT_EQ(TypeQt::toDisplayString(TypeQt::Value::TRACKS), "Tracks");
    EXPECT_EQ(TypeQt::toDisplayString(TypeQt::Value::VIDEO), "Video");
    EXPECT_EQ(TypeQt::toInternalString(TypeQt::Value::BROADCAST), "BROADCAST");
    EXPECT_EQ(TypeQt::toInternalString(TypeQt::Value::VIDEO), "VIDEO");
    EXPECT_EQ(TypeQt::toInternalString(TypeQt::Value::TRACKS), "TRACKS");
    for (int number : {3, -1}) {
        EXPECT_EQ(TypeQt::toDisplayString(static_cast<TypeQt::Value>(number)), "Invalid value");
        EXPECT_EQ(TypeQt::toInternalString(static_cast<TypeQt::Value>(number)), "Invalid value");
    }
    // QML resolves the invokables through the argument type's registered name.
    const QMetaObject& meta = TypeQt::staticMetaObject;
    const int index = meta.indexOfMethod("toDisplayString(TypeQt::Value)");
    EXPECT_GE(index, 0);
}
