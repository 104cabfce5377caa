#include "frontend/radar/RadarWorkzoneQml.h"

#include "core/BitfieldUtils.h"
#include "frontend/radar/AdapterSupport.h"

#include <cmath>

namespace oculon {

RadarWorkzoneQml::RadarWorkzoneQml(std::weak_ptr<orvexcore::RadarPhysicalZones> physicalzones, Model::Value model,
                                   QObject* parent)
    : QObject(parent)
    , m_physicalzones(std::move(physicalzones))
    , m_model(model)
{
    connectToPhysicalzones();
}

int RadarWorkzoneQml::sectorsCount() const
{
    return m_workzone.enabledSectors().size();
}

int RadarWorkzoneQml::zonesCount() const
{
    return m_workzone.enabledZonesCount();
}

int RadarWorkzoneQml::startSector() const
{
    return static_cast<int>(m_workzone.startSector);
}

int RadarWorkzoneQml::range() const
{
    const auto radius = BitfieldUtils::maxVisibleRadius(m_workzone);
    // Truncated toward zero; a radius no int can hold is no range to draw.
    if (!radius || !(std::abs(*radius) < 2147483648.0))
        return 0;
    return static_cast<int>(*radius);
}

SectorModel* RadarWorkzoneQml::sectorModel() const
{
    return m_sectorModel;
}

ZoneModel* RadarWorkzoneQml::zoneModel() const
{
    return m_zoneModel;
}

void RadarWorkzoneQml::connectToPhysicalzones()
{
    const auto physicalzones = adapter::lockOrLog(m_physicalzones, adapter::connectFailure);
    if (!physicalzones)
        return;
    m_workzone = physicalzones->workzone();
    m_sectorModel = new SectorModel(m_workzone, m_model, this);
    m_zoneModel = new ZoneModel(m_workzone, this);
    connect(physicalzones->physicalZonesSignals().get(), &orvexcore::RadarPhysicalZonesSignals::workzoneChanged, this,
            [this](const oculon::RadarWorkzone& workzone) {
                adapter::guarded("Failed to show the radar's work zone", [&] { takeWorkzone(workzone); });
            });
}

void RadarWorkzoneQml::takeWorkzone(const oculon::RadarWorkzone& workzone)
{
    if (!(workzone != m_workzone))
        return;
    m_workzone = workzone;
    m_sectorModel->forcedUpdate();
    m_zoneModel->forcedUpdate();
    emit sectorsCountChanged(sectorsCount());
    emit zonesCountChanged(zonesCount());
    emit startSectorChanged(startSector());
    emit rangeChanged(range());
}

} // namespace oculon
