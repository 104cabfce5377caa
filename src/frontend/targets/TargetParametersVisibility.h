#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

namespace oculon {

/// Which parameters of a target the map's information hints show.
struct TargetParametersVisibility
{
    bool id = true;
    bool type = true;
    bool eventTime = true;
    bool coordinate = true;
    bool altitude = true;
    bool averageVelocity = true;
    bool currentVelocity = false;
    bool amplitude = true;
    bool distance = true;
    bool range = true;
    bool azimuth = true;
    bool elevation = true;
    bool radarCrossSection = false;
    bool radialVelocity = false;
    bool priorityScore = false;
    bool source = true;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::TargetParametersVisibility>::convert(const oculon::TargetParametersVisibility& visibility);
template<>
oculon::TargetParametersVisibility FromJsonConverter<oculon::TargetParametersVisibility>::get(const QJsonValue& json);
