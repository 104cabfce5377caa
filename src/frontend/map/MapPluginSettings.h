#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QString>

namespace oculon {

/// Which Qt Location plug-in draws a map, where it caches its tiles and the tile service token.
struct MapPluginSettings
{
    /// defaultName(token), the maps sub-directory of the cache directory, and the token the build
    /// was configured with (empty unless the installation supplies one).
    MapPluginSettings();

    /// "mapboxgl" draws nothing without a tile service token (and needs OpenGL and network), so it
    /// is the default only when there is a token; without one the default is "osm".
    static QString defaultName(const QString& accessToken);

    QString name;
    QString cacheDirectory;
    QString accessToken;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::MapPluginSettings>::convert(const oculon::MapPluginSettings& settings);
template<>
oculon::MapPluginSettings FromJsonConverter<oculon::MapPluginSettings>::get(const QJsonValue& json);
