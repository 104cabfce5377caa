#pragma once

#include "frontend/map/MapControls.h"
#include "frontend/map/MapDisplaySettings.h"
#include "frontend/map/MapPluginSettings.h"

#include <gsl/pointers>

#include <QVariantMap>

#include <string>

class QQmlApplicationEngine;

namespace oculon {

/// Creates the map controls of the client's maps, publishes each under its context property
/// name, fills it from the view's two preference records and writes every later change back
/// into them. The controls belong to the engine; the records must outlive them.
class MapControlsManager
{
public:
    explicit MapControlsManager(gsl::not_null<QQmlApplicationEngine*> engine);

    MapControlsManager(const MapControlsManager&) = delete;
    MapControlsManager& operator=(const MapControlsManager&) = delete;

    void addMapControls(const std::string& qmlName, MapDisplaySettings& displaySettings,
                        MapPluginSettings& pluginSettings);

private:
    static void setMapPrefs(MapControls& mapControls, const MapDisplaySettings& displaySettings,
                            const MapPluginSettings& pluginSettings);
    static void initSignals(MapControls& mapControls, MapDisplaySettings& displaySettings,
                            MapPluginSettings& pluginSettings);
    static QVariantMap getMapPluginData(const MapPluginSettings& pluginPrefs);
    static QVariantMap getMapPluginAttributes(const QString& name);
    static QVariantMap getMapPluginParameters(const MapPluginSettings& pluginPrefs, const QString& name);

    gsl::not_null<QQmlApplicationEngine*> m_engine;
};

} // namespace oculon
