#include "RadarLayersQml.h"

namespace oculon {

RadarLayersQml::RadarLayersQml(RadarLayersPtr radarLayers, QObject* parent)
    : QObject(parent)
    , m_radarLayers(radarLayers)
{
}

const RadarLayers& RadarLayersQml::get() const
{
    return *m_radarLayers;
}

void RadarLayersQml::set(const RadarLayers& layers)
{
    *m_radarLayers = layers;
}

bool RadarLayersQml::sectorModel() const { return m_radarLayers->sectorModel; }
bool RadarLayersQml::zoneModel() const { return m_radarLayers->zoneModel; }
bool RadarLayersQml::blankZoneModel() const { return m_radarLayers->blankZoneModel; }
bool RadarLayersQml::logicalZoneModel() const { return m_radarLayers->logicalZoneModel; }
bool RadarLayersQml::grid() const { return m_radarLayers->grid; }
bool RadarLayersQml::sectorNumbers() const { return m_radarLayers->sectorNumbers; }
bool RadarLayersQml::cameraSector() const { return m_radarLayers->cameraSector; }

void RadarLayersQml::setSectorModel(bool value)
{
    change(&RadarLayers::sectorModel, value, &RadarLayersQml::sectorModelChanged);
}

void RadarLayersQml::setZoneModel(bool value)
{
    change(&RadarLayers::zoneModel, value, &RadarLayersQml::zoneModelChanged);
}

void RadarLayersQml::setBlankZoneModel(bool value)
{
    change(&RadarLayers::blankZoneModel, value, &RadarLayersQml::blankZoneModelChanged);
}

void RadarLayersQml::setLogicalZoneModel(bool value)
{
    change(&RadarLayers::logicalZoneModel, value, &RadarLayersQml::logicalZoneModelChanged);
}

void RadarLayersQml::setGrid(bool value)
{
    change(&RadarLayers::grid, value, &RadarLayersQml::gridChanged);
}

void RadarLayersQml::setSectorNumber(bool value)
{
    change(&RadarLayers::sectorNumbers, value, &RadarLayersQml::sectorNumbersChanged);
}

void RadarLayersQml::setCameraSector(bool value)
{
    change(&RadarLayers::cameraSector, value, &RadarLayersQml::cameraSectorChanged);
}

void RadarLayersQml::change(bool RadarLayers::*field, bool value, void (RadarLayersQml::*changed)())
{
    if ((*m_radarLayers).*field == value)
        return;
    (*m_radarLayers).*field = value;
    emit(this->*changed)();
}

} // namespace oculon
