#include "MapControlsManager.h"

#include <qt/Strings>

#include <QQmlApplicationEngine>
#include <QQmlContext>

namespace oculon {

namespace {
const QString osmPlugin = QStringLiteral("osm");
const QString mapboxglPlugin = QStringLiteral("mapboxgl");
} // namespace

MapControlsManager::MapControlsManager(gsl::not_null<QQmlApplicationEngine*> engine)
    : m_engine(engine)
{ }

void MapControlsManager::addMapControls(const std::string& qmlName, MapDisplaySettings& displaySettings,
                                        MapPluginSettings& pluginSettings)
{
    auto* mapControls = new MapControls(m_engine.get());
    mapControls->registrate(m_engine->rootContext(), strings::fromUtf8(qmlName));
    setMapPrefs(*mapControls, displaySettings, pluginSettings);
    // Connected only now, so the initial state is not written back.
    initSignals(*mapControls, displaySettings, pluginSettings);
}

void MapControlsManager::setMapPrefs(MapControls& mapControls, const MapDisplaySettings& displaySettings,
                                     const MapPluginSettings& pluginSettings)
{
    mapControls.setPlugin(getMapPluginData(pluginSettings));
    mapControls.setCoordinate(QGeoCoordinate(displaySettings.latitude, displaySettings.longitude));
    mapControls.setZoom(displaySettings.zoom);
    mapControls.setBearing(displaySettings.bearing);
    mapControls.setTilt(displaySettings.tilt);
    mapControls.setSatelliteEnabled(displaySettings.satelliteEnabled);
    mapControls.setEnabled3D(displaySettings.enabled3D);
    mapControls.setTargetIconSize(displaySettings.targetIconSize);
    mapControls.setRadarTheme(displaySettings.radarTheme);
}

void MapControlsManager::initSignals(MapControls& mapControls, MapDisplaySettings& displaySettings,
                                     MapPluginSettings& pluginSettings)
{
    MapDisplaySettings* display = &displaySettings;
    MapPluginSettings* plugin = &pluginSettings;
    QObject::connect(&mapControls, &MapControls::coordinateChanged, &mapControls,
                     [display](const QGeoCoordinate& coordinate) {
                         display->latitude = coordinate.latitude();
                         display->longitude = coordinate.longitude();
                     });
    QObject::connect(&mapControls, &MapControls::zoomChanged, &mapControls,
                     [display](double zoom) { display->zoom = zoom; });
    QObject::connect(&mapControls, &MapControls::bearingChanged, &mapControls,
                     [display](double bearing) { display->bearing = bearing; });
    QObject::connect(&mapControls, &MapControls::tiltChanged, &mapControls,
                     [display](double tilt) { display->tilt = tilt; });
    QObject::connect(&mapControls, &MapControls::satelliteEnabledChanged, &mapControls,
                     [display](bool enabled) { display->satelliteEnabled = enabled; });
    QObject::connect(&mapControls, &MapControls::enabled3DChanged, &mapControls,
                     [display](bool enabled) { display->enabled3D = enabled; });
    // The running map keeps its plug-in; the record names the one for the next start.
    QObject::connect(&mapControls, &MapControls::pluginChanged, &mapControls, [plugin](const QVariantMap& data) {
        const QString next = QStringLiteral("next");
        plugin->name
            = data.contains(next) ? data.value(next).toString() : data.value(QStringLiteral("current")).toString();
    });
    QObject::connect(&mapControls, &MapControls::targetIconSizeChanged, &mapControls,
                     [display](int size) { display->targetIconSize = size; });
    QObject::connect(&mapControls, &MapControls::radarThemeChanged, &mapControls,
                     [display](RadarColorTheme::Value theme) { display->radarTheme = theme; });
}

QVariantMap MapControlsManager::getMapPluginData(const MapPluginSettings& pluginPrefs)
{
    return QVariantMap {
        {QStringLiteral("current"), pluginPrefs.name},
        {QStringLiteral("attributes"), getMapPluginAttributes(pluginPrefs.name)},
        {QStringLiteral("parameters"), getMapPluginParameters(pluginPrefs, pluginPrefs.name)},
    };
}

QVariantMap MapControlsManager::getMapPluginAttributes(const QString& name)
{
    const QMap<QString, QVariantMap> attributes {
        {osmPlugin,
         {{QStringLiteral("streetIndex"), 0},
          {QStringLiteral("satelliteIndex"), -1},
          {QStringLiteral("has3d"), false}}},
        {mapboxglPlugin,
         {{QStringLiteral("streetIndex"), 0}, {QStringLiteral("satelliteIndex"), 5}, {QStringLiteral("has3d"), true}}},
    };
    return attributes.value(name);
}

QVariantMap MapControlsManager::getMapPluginParameters(const MapPluginSettings& pluginPrefs, const QString& name)
{
    const QMap<QString, QVariantMap> parameters {
        {osmPlugin, {{QStringLiteral("osm.mapping.cache.directory"), pluginPrefs.cacheDirectory}}},
        {mapboxglPlugin,
         {{QStringLiteral("mapboxgl.access_token"), pluginPrefs.accessToken},
          {QStringLiteral("mapboxgl.mapping.cache.directory"), pluginPrefs.cacheDirectory}}},
    };
    return parameters.value(name);
}

} // namespace oculon
