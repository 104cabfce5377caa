#include "TargetParametersVisibility.h"

#include "frontend/JsonFields.h"

#include <array>
#include <utility>

namespace {

using VisibilityFlag = bool oculon::TargetParametersVisibility::*;

// The sixteen flags with their JSON keys, in record order.
const std::array<std::pair<const char*, VisibilityFlag>, 16>& visibilityKeys()
{
    using V = oculon::TargetParametersVisibility;
    static const std::array<std::pair<const char*, VisibilityFlag>, 16> keys{{
        {"id_visible", &V::id},
        {"type_visible", &V::type},
        {"event_time_visible", &V::eventTime},
        {"coordinate_visible", &V::coordinate},
        {"altitude_visible", &V::altitude},
        {"average_velocity_visible", &V::averageVelocity},
        {"current_velocity_visible", &V::currentVelocity},
        {"amplitude_visible", &V::amplitude},
        {"distance_visible", &V::distance},
        {"range_visible", &V::range},
        {"azimuth_visible", &V::azimuth},
        {"elevation_visible", &V::elevation},
        {"radar_cross_section_visible", &V::radarCrossSection},
        {"radial_velocity_visible", &V::radialVelocity},
        {"priority_score_visible", &V::priorityScore},
        {"source_visible", &V::source},
    }};
    return keys;
}

} // namespace

template<>
QJsonValue ToJsonConverter<oculon::TargetParametersVisibility>::convert(const oculon::TargetParametersVisibility& visibility)
{
    QJsonObject object;
    for (const auto& [key, flag] : visibilityKeys())
        object.insert(QString::fromLatin1(key), visibility.*flag);
    return object;
}

template<>
oculon::TargetParametersVisibility FromJsonConverter<oculon::TargetParametersVisibility>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::TargetParametersVisibility visibility;
    for (const auto& [key, flag] : visibilityKeys())
        oculon::fromJson(object, key, visibility.*flag);
    return visibility;
}
