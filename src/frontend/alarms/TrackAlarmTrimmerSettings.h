#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

namespace oculon {

/// The most rows the alarm journal keeps after a trim.
struct TrackAlarmTrimmerSettings
{
    int alarmMaxCount = 1000;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::TrackAlarmTrimmerSettings>::convert(const oculon::TrackAlarmTrimmerSettings& settings);
template<>
oculon::TrackAlarmTrimmerSettings FromJsonConverter<oculon::TrackAlarmTrimmerSettings>::get(const QJsonValue& json);
