#include "MapPluginSettings.h"

#include "frontend/JsonFields.h"
#include "frontend/map/MapAccessToken.h"

#include <orvex-oculon/Paths>
#include <qt/Strings>

namespace oculon {

MapPluginSettings::MapPluginSettings()
    : cacheDirectory(strings::fromUtf8(appkit::mapsDirectory()))
    , accessToken(QString::fromLatin1(defaultMapAccessToken))
{
    name = defaultName(accessToken);
}

QString MapPluginSettings::defaultName(const QString& accessToken)
{
    return accessToken.isEmpty() ? QStringLiteral("osm") : QStringLiteral("mapboxgl");
}

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::MapPluginSettings>::convert(const oculon::MapPluginSettings& settings)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QStringLiteral("access_token"), settings.accessToken)
                           .add(QStringLiteral("cache_directory"), settings.cacheDirectory)
                           .add(QStringLiteral("name"), settings.name));
}

template<>
oculon::MapPluginSettings FromJsonConverter<oculon::MapPluginSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::MapPluginSettings settings;
    oculon::fromJson(object, "access_token", settings.accessToken);
    oculon::fromJson(object, "cache_directory", settings.cacheDirectory);
    oculon::fromJson(object, "name", settings.name);
    return settings;
}
