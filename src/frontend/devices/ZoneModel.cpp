#include "frontend/devices/ZoneModel.h"

#include <log/Log2>

#include <algorithm>

namespace {

using appkit::logger::SeverityLevel;
using ZoneData = oculon::RadarWorkzone::ZoneData;

constexpr int zoneRows = ZoneModel::sectorCount * ZoneModel::zonesPerSector;

bool inRange(unsigned int sector, unsigned int zone)
{
    return sector < ZoneModel::sectorCount && zone < ZoneModel::zonesPerSector;
}

/// The field of a numeric role; null for the other roles.
double ZoneData::*numericField(int role)
{
    switch (role) {
    case ZoneModel::MinAzimuthRole:
        return &ZoneData::azimuthMin;
    case ZoneModel::MaxAzimuthRole:
        return &ZoneData::azimuthMax;
    case ZoneModel::MinRadiusRole:
        return &ZoneData::radiusMin;
    case ZoneModel::MaxRadiusRole:
        return &ZoneData::radiusMax;
    case ZoneModel::AltitudeThresholdRole:
        return &ZoneData::altitudeThreshold;
    case ZoneModel::AltitudeBlankRole:
        return &ZoneData::altitudeBlank;
    default:
        return nullptr;
    }
}

} // namespace

ZoneModel::ZoneModel(oculon::RadarWorkzone& workzone, QObject* parent)
    : QAbstractListModel(parent)
    , m_workzone(workzone)
{ }

int ZoneModel::rowCount(const QModelIndex& parent) const
{
    // A list: its rows have no children, or views and model checks would look for them forever.
    return parent.isValid() ? 0 : zoneRows;
}

QVariant ZoneModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= zoneRows)
        return {};
    const unsigned int sector = index.row() / zonesPerSector;
    const unsigned int zone = index.row() % zonesPerSector;
    const ZoneData& data = m_workzone.sectors[sector].zones[zone];
    if (const auto field = numericField(role))
        return data.*field;
    switch (role) {
    case EnabledRole:
        return data.enabled;
    case SelectedRole:
        return sector == m_currentSector && zone == m_currentZone;
    case InEnabledSectorRole:
        return m_workzone.sectorEnabled(static_cast<int>(sector));
    default:
        return {};
    }
}

bool ZoneModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= zoneRows)
        return false;
    const unsigned int sector = index.row() / zonesPerSector;
    const unsigned int zone = index.row() % zonesPerSector;
    ZoneData& data = m_workzone.sectors[sector].zones[zone];
    if (const auto field = numericField(role)) {
        data.*field = value.toDouble();
    } else if (role == EnabledRole) {
        data.enabled = value.toBool();
    } else if (role == SelectedRole) {
        setCurrentZone(sector, zone);
    } else {
        return false;
    }
    emit dataChanged(index, index, {});
    return true;
}

QHash<int, QByteArray> ZoneModel::roleNames() const
{
    return {
        {EnabledRole, "zoneEnabled"},
        {SelectedRole, "zoneSelected"},
        {InEnabledSectorRole, "inEnabledSector"},
        {MinAzimuthRole, "minAzimuth"},
        {MaxAzimuthRole, "maxAzimuth"},
        {MinRadiusRole, "minRadius"},
        {MaxRadiusRole, "maxRadius"},
        {AltitudeThresholdRole, "altitudeThreshold"},
        {AltitudeBlankRole, "altitudeBlank"},
    };
}

int ZoneModel::currentSector() const
{
    return static_cast<int>(m_currentSector);
}

void ZoneModel::setCurrentSector(int sector)
{
    setCurrentZone(static_cast<unsigned int>(sector), m_currentZone);
}

int ZoneModel::currentZone() const
{
    return static_cast<int>(m_currentZone);
}

void ZoneModel::setCurrentZone(int zone)
{
    setCurrentZone(m_currentSector, static_cast<unsigned int>(zone));
}

void ZoneModel::setCurrentZone(unsigned int sector, unsigned int zone)
{
    if (!inRange(sector, zone)) {
        // Every read of the current zone relies on its row being one of the 24.
        APPKIT_LOG(SeverityLevel::Warning)
            << "Invalid current zone: sector " << static_cast<int>(sector) << ", zone " << static_cast<int>(zone);
        return;
    }
    if (sector == m_currentSector && zone == m_currentZone)
        return;
    const QModelIndex previous = currentIndex();
    const QModelIndex next = modelIndex(sector, zone);
    m_currentSector = sector;
    m_currentZone = zone;
    emit dataChanged(previous, previous, {});
    emit dataChanged(next, next, {});
    emit currentSectorChanged(static_cast<int>(sector));
    emit currentZoneChanged(static_cast<int>(zone));
}

QModelIndex ZoneModel::modelIndex(unsigned int sector, unsigned int zone) const
{
    if (!inRange(sector, zone))
        return {};
    return index(static_cast<int>(sector * zonesPerSector + zone));
}

QModelIndex ZoneModel::currentIndex() const
{
    return modelIndex(m_currentSector, m_currentZone);
}

ZoneData& ZoneModel::currentData() const
{
    return m_workzone.sectors[m_currentSector].zones[m_currentZone];
}

template<typename T>
void ZoneModel::writeCurrent(T ZoneData::*field, T value)
{
    currentData().*field = value;
    const QModelIndex current = currentIndex();
    emit dataChanged(current, current, {});
}

bool ZoneModel::enabled() const
{
    return currentData().enabled;
}

void ZoneModel::setEnabled(bool enabled)
{
    writeCurrent(&ZoneData::enabled, enabled);
}

double ZoneModel::minAzimuth() const
{
    return currentData().azimuthMin;
}

void ZoneModel::setMinAzimuth(double value)
{
    writeCurrent(&ZoneData::azimuthMin, value);
}

double ZoneModel::maxAzimuth() const
{
    return currentData().azimuthMax;
}

void ZoneModel::setMaxAzimuth(double value)
{
    writeCurrent(&ZoneData::azimuthMax, value);
}

double ZoneModel::minRadius() const
{
    return currentData().radiusMin;
}

void ZoneModel::setMinRadius(double value)
{
    writeCurrent(&ZoneData::radiusMin, value);
}

double ZoneModel::maxRadius() const
{
    return currentData().radiusMax;
}

void ZoneModel::setMaxRadius(double value)
{
    writeCurrent(&ZoneData::radiusMax, value);
}

double ZoneModel::altitudeThreshold() const
{
    return currentData().altitudeThreshold;
}

void ZoneModel::setAltitudeThreshold(double value)
{
    writeCurrent(&ZoneData::altitudeThreshold, value);
}

double ZoneModel::altitudeBlank() const
{
    return currentData().altitudeBlank;
}

void ZoneModel::setAltitudeBlank(double value)
{
    writeCurrent(&ZoneData::altitudeBlank, value);
}

QVariantList ZoneModel::enabledSectors() const
{
    QVariantList sectors;
    for (const Sector::Value sector : m_workzone.enabledSectors())
        sectors.append(static_cast<int>(sector));
    return sectors;
}

void ZoneModel::forcedUpdate()
{
    beginResetModel();
    endResetModel();
}

int ZoneModel::maximalRange() const
{
    int range = 0;
    for (const auto& sector : m_workzone.sectors) {
        for (const auto& zone : sector.zones) {
            // A NaN or a radius beyond int's range is not a range the map can draw.
            if (zone.radiusMax >= 1 && zone.radiusMax < 2147483648.0)
                range = std::max(range, static_cast<int>(zone.radiusMax));
        }
    }
    return range;
}

void ZoneModel::setDefaultZones(Model::Value deviceModel)
{
    beginResetModel();
    const auto zones = oculon::RadarWorkzone::defaultZones(deviceModel, m_workzone.deviceType);
    for (auto& sector : m_workzone.sectors)
        sector.zones = zones;
    endResetModel();
}
