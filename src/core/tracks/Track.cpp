#include "core/tracks/Track.h"

namespace orvexcore {

bool operator==(const Track& lhs, const Track& rhs)
{
    return lhs.id == rhs.id && lhs.points == rhs.points && lhs.objectClass == rhs.objectClass
        && lhs.priorityScore == rhs.priorityScore && lhs.alarmLevel == rhs.alarmLevel && lhs.alarmEvents == rhs.alarmEvents;
}

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::Track>::convert(const orvexcore::Track& track)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::toValue(track.id));
    object.insert(QStringLiteral("points"), json::toValue(track.points));
    object.insert(QStringLiteral("object_class"), json::toValue(track.objectClass));
    object.insert(QStringLiteral("priority_score"), track.priorityScore);
    object.insert(QStringLiteral("alarm_level"), json::toValue(track.alarmLevel));
    object.insert(QStringLiteral("alarm_events"), json::toValue(track.alarmEvents));
    return object;
}

template<>
orvexcore::Track FromJsonConverter<orvexcore::Track>::get(const QJsonValue& json)
{
    using namespace orvexcore;
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    Track track;
    track.id = json::fromObject<TrackId>(object, QStringLiteral("id"));
    track.points = json::fromObject<QList<TrackPoint>>(object, QStringLiteral("points"));
    track.objectClass = json::fromObject<ObjectClass::Value>(object, QStringLiteral("object_class"));
    track.priorityScore = json::fromObject<double>(object, QStringLiteral("priority_score"));
    track.alarmLevel = json::fromObject<AlarmLevel::Value>(object, QStringLiteral("alarm_level"));
    track.alarmEvents = json::fromObject<QList<AlarmEvent>>(object, QStringLiteral("alarm_events"));
    return track;
}
