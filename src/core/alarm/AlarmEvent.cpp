#include "core/alarm/AlarmEvent.h"

namespace orvexcore {

namespace {

const Qt::DateFormat alarmDateFormat = Qt::ISODateWithMs;

const QString pointIndexKey = QStringLiteral("point_index");
const QString currentLevelKey = QStringLiteral("current_level");
const QString previousLevelKey = QStringLiteral("previous_level");
const QString timestampKey = QStringLiteral("timestamp");
const QString priorityScoreKey = QStringLiteral("priority_score");
const QString objectClassKey = QStringLiteral("object_class");

} // namespace

bool operator==(const AlarmEvent& lhs, const AlarmEvent& rhs)
{
    return lhs.pointIndex == rhs.pointIndex && lhs.currentLevel == rhs.currentLevel
        && lhs.previousLevel == rhs.previousLevel && lhs.timestamp == rhs.timestamp
        && lhs.priorityScore == rhs.priorityScore && lhs.objectClass == rhs.objectClass;
}

bool operator!=(const AlarmEvent& lhs, const AlarmEvent& rhs)
{
    return !(lhs == rhs);
}

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::AlarmEvent>::convert(const orvexcore::AlarmEvent& event)
{
    using namespace orvexcore;
    QJsonObject object;
    object.insert(pointIndexKey, event.pointIndex);
    object.insert(currentLevelKey, json::toValue(event.currentLevel));
    object.insert(previousLevelKey, json::toValue(event.previousLevel));
    object.insert(timestampKey, json::toValueWithFormat(event.timestamp, alarmDateFormat));
    object.insert(priorityScoreKey, event.priorityScore);
    object.insert(objectClassKey, json::toValue(event.objectClass));
    return object;
}

template<>
orvexcore::AlarmEvent FromJsonConverter<orvexcore::AlarmEvent>::get(const QJsonValue& json)
{
    using namespace orvexcore;
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    AlarmEvent event;
    event.pointIndex = json::fromObject<int>(object, pointIndexKey);
    event.currentLevel = json::fromObject<AlarmLevel::Value>(object, currentLevelKey);
    event.previousLevel = json::fromObject<AlarmLevel::Value>(object, previousLevelKey);
    event.timestamp = json::fromObjectWithFormat<QDateTime>(object, timestampKey, alarmDateFormat);
    event.priorityScore = json::fromObject<double>(object, priorityScoreKey);
    event.objectClass = json::fromObject<ObjectClass::Value>(object, objectClassKey);
    return event;
}
