#pragma once

#include "core/radar/RadarPhysicalZones.h"
#include "frontend/devices/SectorModel.h"
#include "frontend/devices/ZoneModel.h"

#include <QObject>

#include <memory>

namespace oculon {

/// QML view of a radar's work zone: its own copy of the record, four numbers derived from it
/// and a sector and a zone model over the copy, for drawing. Read-only. Unlike the other
/// adapters it compares: a record equal to its copy changes nothing and announces nothing.
class RadarWorkzoneQml : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int sectorsCount READ sectorsCount NOTIFY sectorsCountChanged)
    Q_PROPERTY(int zonesCount READ zonesCount NOTIFY zonesCountChanged)
    Q_PROPERTY(int startSector READ startSector NOTIFY startSectorChanged)
    Q_PROPERTY(int range READ range NOTIFY rangeChanged)
    Q_PROPERTY(SectorModel* sectorModel READ sectorModel CONSTANT)
    Q_PROPERTY(ZoneModel* zoneModel READ zoneModel CONSTANT)

public:
    RadarWorkzoneQml(std::weak_ptr<orvexcore::RadarPhysicalZones> physicalzones, Model::Value model, QObject* parent);

    int sectorsCount() const;
    int zonesCount() const;
    int startSector() const;
    /// The visible radius in whole metres; 0 when there is none.
    int range() const;
    /// Null when the radar was gone at construction.
    SectorModel* sectorModel() const;
    ZoneModel* zoneModel() const;

signals:
    void sectorsCountChanged(int sectorsCount);
    void zonesCountChanged(int zonesCount);
    void startSectorChanged(int startSector);
    void rangeChanged(int range);

private:
    void connectToPhysicalzones();
    void takeWorkzone(const oculon::RadarWorkzone& workzone);

    const std::weak_ptr<orvexcore::RadarPhysicalZones> m_physicalzones;
    const Model::Value m_model;
    oculon::RadarWorkzone m_workzone {DeviceType::SECTORS_360, Sector::SECTOR_0};
    SectorModel* m_sectorModel = nullptr;
    ZoneModel* m_zoneModel = nullptr;
};

} // namespace oculon
