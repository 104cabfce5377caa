#pragma once

#include "core/alarm/AlarmLevel.h"
#include "core/tracks/ObjectClass.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QDateTime>

namespace orvexcore {

/// One alarm raised at a point of a track.
struct AlarmEvent
{
    /// Index, in the points of the track that holds the event, of the point that raised it.
    int pointIndex = 0;
    AlarmLevel::Value previousLevel = AlarmLevel::NONE;
    AlarmLevel::Value currentLevel = AlarmLevel::NONE;
    QDateTime timestamp;
    double priorityScore = 0.0;
    ObjectClass::Value objectClass = ObjectClass::UNDEFINED;
};

/// All six fields equal; scores compare exactly, so a NaN score never equals.
bool operator==(const AlarmEvent& lhs, const AlarmEvent& rhs);
bool operator!=(const AlarmEvent& lhs, const AlarmEvent& rhs);

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::AlarmEvent>::convert(const orvexcore::AlarmEvent& event);
template<>
orvexcore::AlarmEvent FromJsonConverter<orvexcore::AlarmEvent>::get(const QJsonValue& json);
