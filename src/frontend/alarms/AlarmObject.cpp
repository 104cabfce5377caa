#include "frontend/alarms/AlarmObject.h"

#include <QJsonObject>

namespace {

const QString alarmEventKey = QStringLiteral("event");
const QString alarmTrackIdKey = QStringLiteral("track_id");
const QString alarmTrackPointKey = QStringLiteral("track_point");
const QString alarmAscendingKey = QStringLiteral("ascending");
const QString alarmUnreadKey = QStringLiteral("unread");
const QString alarmSelectedKey = QStringLiteral("selected");

} // namespace

template<>
QJsonValue ToJsonConverter<oculon::AlarmObject>::convert(const oculon::AlarmObject& alarm)
{
    QJsonObject object;
    object.insert(alarmEventKey, json::toValue(alarm.event));
    object.insert(alarmTrackIdKey, json::toValue(alarm.trackId));
    object.insert(alarmTrackPointKey, json::toValue(alarm.point));
    object.insert(alarmAscendingKey, alarm.ascending);
    object.insert(alarmUnreadKey, alarm.unread);
    object.insert(alarmSelectedKey, alarm.selected);
    return object;
}

template<>
oculon::AlarmObject FromJsonConverter<oculon::AlarmObject>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::AlarmObject alarm;
    alarm.event = json::fromObject<orvexcore::AlarmEvent>(object, alarmEventKey);
    alarm.trackId = json::fromObject<orvexcore::TrackId>(object, alarmTrackIdKey);
    alarm.point = json::fromObject<orvexcore::TrackPoint>(object, alarmTrackPointKey);
    alarm.ascending = json::fromObject<bool>(object, alarmAscendingKey);
    alarm.unread = json::fromObject<bool>(object, alarmUnreadKey);
    alarm.selected = json::fromObject<bool>(object, alarmSelectedKey);
    return alarm;
}
