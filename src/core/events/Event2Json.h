#pragma once

#include "core/events/Event.h"

#include <json/JsonComposer>
#include <json/JsonParser>

/// Any failure inside the object is reported as a plain exception::json::InvalidJson.
template<>
QJsonValue ToJsonConverter<oculon::Event>::convert(const oculon::Event& event);
template<>
oculon::Event FromJsonConverter<oculon::Event>::get(const QJsonValue& json);
