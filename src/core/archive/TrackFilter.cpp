#include "TrackFilter.h"

using orvex::archive::core::TrackFilter;

namespace orvex {
namespace archive {
namespace core {

std::optional<QDateTime> convertToUtc(const std::optional<QDateTime>& dateTime)
{
    if (!dateTime)
        return std::nullopt;
    return dateTime->toTimeSpec(Qt::UTC);
}

std::optional<QDateTime> convertFromUtc(const std::optional<QDateTime>& dateTime)
{
    if (!dateTime)
        return std::nullopt;
    // A text that names its offset or zone names an instant: shifting its fields would move it.
    if (dateTime->timeSpec() == Qt::OffsetFromUTC || dateTime->timeSpec() == Qt::TimeZone)
        return dateTime->toTimeSpec(Qt::UTC);
    QDateTime utc = *dateTime;
    utc.setTimeSpec(Qt::UTC);
    return utc;
}

} // namespace core
} // namespace archive
} // namespace orvex

namespace {

QString filterKey(const char* tag)
{
    return QString::fromLatin1(tag);
}

template<typename T>
void readFilterKey(const QJsonObject& object, const char* tag, T& target)
{
    target = json::fromObjectWithDefault<T>(object, filterKey(tag), T());
}

} // namespace

template<>
QJsonValue ToJsonConverter<TrackFilter>::convert(const TrackFilter& filter)
{
    using Tag = TrackFilter::Tag;
    return QJsonObject(json::JsonObjectBuilder()
                           .add(filterKey(Tag::deviceIds), filter.deviceIds)
                           .add(filterKey(Tag::minTimestamp), orvex::archive::core::convertToUtc(filter.minTimestamp))
                           .add(filterKey(Tag::maxTimestamp), orvex::archive::core::convertToUtc(filter.maxTimestamp))
                           .add(filterKey(Tag::objectClasses), filter.objectClasses)
                           .add(filterKey(Tag::minPriorityScore), filter.minPriorityScore)
                           .add(filterKey(Tag::maxPriorityScore), filter.maxPriorityScore)
                           .add(filterKey(Tag::alarmLevels), filter.alarmLevels)
                           .add(filterKey(Tag::minAlarmEventsCount), filter.minAlarmEventsCount)
                           .add(filterKey(Tag::geoZones), filter.geoZones)
                           .add(filterKey(Tag::offset), filter.offset)
                           .add(filterKey(Tag::count), filter.count));
}

template<>
TrackFilter FromJsonConverter<TrackFilter>::get(const QJsonValue& json)
{
    using Tag = TrackFilter::Tag;
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    TrackFilter filter;
    readFilterKey(object, Tag::deviceIds, filter.deviceIds);
    readFilterKey(object, Tag::minTimestamp, filter.minTimestamp);
    readFilterKey(object, Tag::maxTimestamp, filter.maxTimestamp);
    readFilterKey(object, Tag::objectClasses, filter.objectClasses);
    readFilterKey(object, Tag::minPriorityScore, filter.minPriorityScore);
    readFilterKey(object, Tag::maxPriorityScore, filter.maxPriorityScore);
    readFilterKey(object, Tag::alarmLevels, filter.alarmLevels);
    readFilterKey(object, Tag::minAlarmEventsCount, filter.minAlarmEventsCount);
    readFilterKey(object, Tag::geoZones, filter.geoZones);
    readFilterKey(object, Tag::offset, filter.offset);
    readFilterKey(object, Tag::count, filter.count);
    filter.minTimestamp = orvex::archive::core::convertFromUtc(filter.minTimestamp);
    filter.maxTimestamp = orvex::archive::core::convertFromUtc(filter.maxTimestamp);
    return filter;
}
