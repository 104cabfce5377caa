#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

namespace oculon {

/// Client-wide settings that belong to no device, map or window.
struct CommonSettings
{
    /// Seconds after which manual mode expires; negative: never.
    int manualModeTimeout = -1;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::CommonSettings>::convert(const oculon::CommonSettings& settings);
template<>
oculon::CommonSettings FromJsonConverter<oculon::CommonSettings>::get(const QJsonValue& json);
