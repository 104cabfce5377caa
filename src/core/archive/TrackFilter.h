#pragma once

#include "core/alarm/AlarmLevel.h"
#include "core/tracks/ObjectClass.h"
#include "core/zones/GeoZone.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace orvex {
namespace archive {
namespace core {

/// The track search of the archive: every list empty and every bound unset means no restriction.
/// Nothing is validated; the server applies the bounds.
struct TrackFilter
{
    struct Tag
    {
        static constexpr const char* deviceIds = "device_ids";
        static constexpr const char* minTimestamp = "min_timestamp";
        static constexpr const char* maxTimestamp = "max_timestamp";
        static constexpr const char* objectClasses = "object_classes";
        static constexpr const char* minPriorityScore = "min_priority_score";
        static constexpr const char* maxPriorityScore = "max_priority_score";
        static constexpr const char* alarmLevels = "alarm_levels";
        static constexpr const char* minAlarmEventsCount = "min_alarm_events_count";
        static constexpr const char* geoZones = "geo_zones";
        static constexpr const char* offset = "offset";
        static constexpr const char* count = "count";
    };

    using DeviceIds = std::vector<QString>;
    using ObjectClasses = std::vector<orvexcore::ObjectClass::Value>;
    using DateOpt = std::optional<QDateTime>;
    using ScoreOpt = std::optional<int>;
    using AlarmLevels = std::vector<orvexcore::AlarmLevel::Value>;
    using CountOpt = std::optional<int>;
    using GeoZones = std::vector<oculon::BlankZone>;

    DeviceIds deviceIds;
    ObjectClasses objectClasses;
    DateOpt minTimestamp;
    DateOpt maxTimestamp;
    ScoreOpt minPriorityScore;
    ScoreOpt maxPriorityScore;
    AlarmLevels alarmLevels;
    CountOpt minAlarmEventsCount;
    GeoZones geoZones;
    /// Position of the first wanted track among all matching ones.
    CountOpt offset;
    /// Size of the wanted chunk.
    CountOpt count;
};

/// The same instant in UTC; empty stays empty.
std::optional<QDateTime> convertToUtc(const std::optional<QDateTime>& dateTime);
/// A time read from the wire as UTC: a value with an offset or zone keeps its instant, a value
/// without one (local time) keeps its fields and is taken as UTC. Empty stays empty.
std::optional<QDateTime> convertFromUtc(const std::optional<QDateTime>& dateTime);

} // namespace core
} // namespace archive
} // namespace orvex

/// All eleven keys always: empty lists as empty arrays, unset bounds as null, times in UTC to the
/// whole second.
template<>
QJsonValue ToJsonConverter<orvex::archive::core::TrackFilter>::convert(const orvex::archive::core::TrackFilter& filter);
/// Every key optional: absent or null leaves the member empty or unset.
template<>
orvex::archive::core::TrackFilter FromJsonConverter<orvex::archive::core::TrackFilter>::get(const QJsonValue& json);
