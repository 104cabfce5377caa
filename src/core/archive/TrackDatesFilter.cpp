#include "TrackDatesFilter.h"

using orvex::archive::core::TrackDatesFilter;

namespace {

/// Absent or null sets the empty value, whatever the target held.
template<typename T>
void fromJsonObject(const QJsonObject& object, const char* key, T& target)
{
    target = json::fromObjectWithDefault<T>(object, QString::fromLatin1(key), T());
}

} // namespace

template<>
QJsonValue ToJsonConverter<TrackDatesFilter>::convert(const TrackDatesFilter& filter)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QString::fromLatin1(TrackDatesFilter::Tag::deviceId), filter.deviceId)
                           .add(QString::fromLatin1(TrackDatesFilter::Tag::timeZone), filter.timeZone.id()));
}

template<>
TrackDatesFilter FromJsonConverter<TrackDatesFilter>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    TrackDatesFilter filter;
    fromJsonObject(object, TrackDatesFilter::Tag::deviceId, filter.deviceId);
    QByteArray zoneId;
    fromJsonObject(object, TrackDatesFilter::Tag::timeZone, zoneId);
    // Qt would make the empty identifier the system zone; absent means no zone here.
    filter.timeZone = zoneId.isEmpty() ? QTimeZone() : QTimeZone(zoneId);
    return filter;
}
