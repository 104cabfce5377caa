#pragma once

#include "frontend/WindowSettings.h"

#include <map>

namespace oculon {

/// Geometry of the client's windows, the "ui" section of the main preference file.
struct OculonUiPreferences
{
    OculonUiPreferences();

    WindowSettings window;
    WindowSettings camerasWindow;
    /// One entry per camera window, keyed by the camera's device uid; entries are never removed.
    std::map<QString, WindowSettings> cameraWindows;
    WindowSettings radarDisplaySettingsWindow;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::OculonUiPreferences>::convert(const oculon::OculonUiPreferences& preferences);
template<>
oculon::OculonUiPreferences FromJsonConverter<oculon::OculonUiPreferences>::get(const QJsonValue& json);
