#pragma once

#include "core/alarm/AlarmLevel.h"
#include "core/tracks/ObjectClass.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace oculon {

/// What the alarm journal list shows, the "alarm_display" section of the main preference file.
struct OculonAlarmPreferences
{
    using DeviceIds = QList<QString>;
    using ObjectClasses = QList<orvexcore::ObjectClass::Value>;
    using AlarmLevels = QList<orvexcore::AlarmLevel::Value>;

    int count = 100;
    int highlightDuration = 3000; ///< milliseconds
    /// Kept in the file and applied nowhere else.
    std::pair<QDateTime, QDateTime> timeInterval;
    DeviceIds devices;
    ObjectClasses objectClasses{orvexcore::ObjectClass::DRONE, orvexcore::ObjectClass::CAR,
                                orvexcore::ObjectClass::TRUCK, orvexcore::ObjectClass::HUMAN,
                                orvexcore::ObjectClass::UNDEFINED};
    AlarmLevels alarmLevels{orvexcore::AlarmLevel::MEDIUM, orvexcore::AlarmLevel::HIGH};
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::OculonAlarmPreferences>::convert(const oculon::OculonAlarmPreferences& preferences);
template<>
oculon::OculonAlarmPreferences FromJsonConverter<oculon::OculonAlarmPreferences>::get(const QJsonValue& json);
