#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

namespace oculon {

/// How the controller client reaches the management agents and how large its file parts are.
/// The same values hold for every agent; nothing is range-checked.
struct ControllerSettings
{
    int port = 80;
    int breakPort = 81;
    int connectionTimeout = 2000;           ///< milliseconds
    int uploadFilePartSize = 1048576;       ///< bytes
    int downloadFilePartSize = 1048576;     ///< bytes
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::ControllerSettings>::convert(const oculon::ControllerSettings& settings);
template<>
oculon::ControllerSettings FromJsonConverter<oculon::ControllerSettings>::get(const QJsonValue& json);
