#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QString>

namespace oculon {

/// Which Qt Location plug-in draws a map, where it caches its tiles and the tile service token.
struct MapPluginSettings
{
    /// "mapboxgl", the maps sub-directory of the cache directory, and the token the build was
    /// configured with (empty unless the installation supplies one).
    MapPluginSettings();

    QString name;
    QString cacheDirectory;
    QString accessToken;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::MapPluginSettings>::convert(const oculon::MapPluginSettings& settings);
template<>
oculon::MapPluginSettings FromJsonConverter<oculon::MapPluginSettings>::get(const QJsonValue& json);
