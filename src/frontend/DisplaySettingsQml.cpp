#include "frontend/DisplaySettingsQml.h"

#include "frontend/FileActionResult.h"
#include "frontend/radar/RadarLayersQml.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <json/JsonUtilities>

#include <QJsonObject>

namespace {

const QString layersKey = QStringLiteral("archive_radar_layers");

} // namespace

DisplaySettingsQml::DisplaySettingsQml(oculon::RadarLayersQml* radarLayers, QObject* parent)
    : QObject(parent)
    , m_radarLayers(radarLayers)
{ }

oculon::RadarLayersQml* DisplaySettingsQml::radarLayers() const
{
    return m_radarLayers;
}

void DisplaySettingsQml::setRadarLayers(oculon::RadarLayersQml* radarLayers)
{
    if (m_radarLayers == radarLayers)
        return;
    m_radarLayers = radarLayers;
    emit radarLayersChanged();
}

QVariant DisplaySettingsQml::saveToFile(const QUrl& filenameUrl)
{
    return oculon::runFileAction(filenameUrl, tr("Failed to save radar layers parameters to %1: "),
                                 [this](const QString& path) {
                                     json::toFile(QJsonObject {{layersKey, json::toValue(m_radarLayers->get())}}, path);
                                 });
}

QVariant DisplaySettingsQml::loadFromFile(const QUrl& filenameUrl)
{
    return oculon::runFileAction(
        filenameUrl, tr("Failed to load radar layers parameters from %1: "), [this](const QString& path) {
            const RadarLayers layers = json::fromObject<RadarLayers>(json::fromFile(path), layersKey);
            // Through the setters, not set(): set() announces nothing, and
            // the map and the open window must follow the file at once.
            m_radarLayers->setSectorModel(layers.sectorModel);
            m_radarLayers->setZoneModel(layers.zoneModel);
            m_radarLayers->setBlankZoneModel(layers.blankZoneModel);
            m_radarLayers->setLogicalZoneModel(layers.logicalZoneModel);
            m_radarLayers->setGrid(layers.grid);
            m_radarLayers->setSectorNumber(layers.sectorNumbers);
            m_radarLayers->setCameraSector(layers.cameraSector);
        });
}
