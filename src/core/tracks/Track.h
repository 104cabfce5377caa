#pragma once

#include "core/alarm/AlarmEvent.h"
#include "core/alarm/AlarmLevel.h"
#include "core/tracks/ObjectClass.h"
#include "core/tracks/TrackId.h"
#include "core/tracks/TrackPoint.h"

#include <QList>

namespace orvexcore {

/// One target track as device services and the archive server send it. Each alarm event names
/// the point that raised it by its index in points; nothing here checks that index.
struct Track
{
    TrackId id;
    QList<TrackPoint> points;
    ObjectClass::Value objectClass = ObjectClass::UNDEFINED;
    double priorityScore = 0.0;
    AlarmLevel::Value alarmLevel = AlarmLevel::NONE;
    QList<AlarmEvent> alarmEvents;
};

/// All six fields equal; the score compares exactly, so a NaN score never equals.
bool operator==(const Track& lhs, const Track& rhs);

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::Track>::convert(const orvexcore::Track& track);
/// Every one of the six keys is required; a failure carries the path to the failing member.
template<>
orvexcore::Track FromJsonConverter<orvexcore::Track>::get(const QJsonValue& json);
