#include "OculonUiPreferences.h"

namespace oculon {

OculonUiPreferences::OculonUiPreferences()
{
    window.visibility = QWindow::Maximized;
}

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::OculonUiPreferences>::convert(const oculon::OculonUiPreferences& preferences)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("window"), preferences.window)
                           .add(QStringLiteral("cameras_window"), preferences.camerasWindow)
                           .add(QStringLiteral("camera_windows"), preferences.cameraWindows)
                           .add(QStringLiteral("radar_display_settings_window"), preferences.radarDisplaySettingsWindow));
}

template<>
oculon::OculonUiPreferences FromJsonConverter<oculon::OculonUiPreferences>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::OculonUiPreferences preferences;
    preferences.window = json::fromObject<WindowSettings>(object, QStringLiteral("window"));
    preferences.camerasWindow = json::fromObject<WindowSettings>(object, QStringLiteral("cameras_window"));
    preferences.radarDisplaySettingsWindow =
        json::fromObject<WindowSettings>(object, QStringLiteral("radar_display_settings_window"));
    preferences.cameraWindows =
        json::fromObject<std::map<QString, WindowSettings>>(object, QStringLiteral("camera_windows"));
    return preferences;
}
