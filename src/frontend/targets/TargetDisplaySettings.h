#pragma once

#include "core/priority/PriorityMode.h"
#include "frontend/targets/TargetHighlight.h"

#include <json/JsonComposer>
#include <json/JsonParser>

namespace oculon {

/// The operator's choices about priority flags and highlighting of one track view.
struct TargetDisplaySettings
{
    orvexcore::PriorityMode::Value priorityMode = orvexcore::PriorityMode::NONE;
    int priorityCount = 1;
    TargetHighlight::Value infoHighlight = TargetHighlight::NONE;
    TargetHighlight::Value trackHighlight = TargetHighlight::NONE;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::TargetDisplaySettings>::convert(const oculon::TargetDisplaySettings& settings);
template<>
oculon::TargetDisplaySettings FromJsonConverter<oculon::TargetDisplaySettings>::get(const QJsonValue& json);
