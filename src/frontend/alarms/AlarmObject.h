#pragma once

#include <core/alarm/AlarmEvent.h>
#include <core/tracks/TrackId.h>
#include <core/tracks/TrackPoint.h>

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QMetaType>

#include <vector>

namespace oculon {

/// One row of the alarm journal: an alarm event of a live track with the track's identity, a copy
/// of the point that raised it, and the operator's marks.
struct AlarmObject
{
    orvexcore::AlarmEvent event;
    orvexcore::TrackId trackId;
    orvexcore::TrackPoint point;
    /// Kept through the file; nothing else reads it.
    bool ascending = true;
    bool unread = true;
    bool selected = false;
};

} // namespace oculon

Q_DECLARE_METATYPE(oculon::AlarmObject)

template<>
QJsonValue ToJsonConverter<oculon::AlarmObject>::convert(const oculon::AlarmObject& alarm);
template<>
oculon::AlarmObject FromJsonConverter<oculon::AlarmObject>::get(const QJsonValue& json);
