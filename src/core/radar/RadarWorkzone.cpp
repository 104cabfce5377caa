#include "core/radar/RadarWorkzone.h"

#include "core/radar/RadarTraits.h"

namespace oculon {

namespace {

const int sectorCount = 6;

/// Four enabled rings over the whole sector with the given boundaries.
RadarWorkzone::Zones rings(double first, double quarter, double half, double threeQuarters, double last,
                           double altitudeThreshold)
{
    const double bounds[] = {first, quarter, half, threeQuarters, last};
    RadarWorkzone::Zones zones{};
    for (int z = 0; z < 4; ++z) {
        zones[z].enabled = true;
        zones[z].azimuthMin = -30;
        zones[z].azimuthMax = 30;
        zones[z].radiusMin = bounds[z];
        zones[z].radiusMax = bounds[z + 1];
        zones[z].altitudeThreshold = altitudeThreshold;
    }
    return zones;
}

} // namespace

bool RadarWorkzone::ZoneData::isValid() const
{
    return azimuthMax > azimuthMin && radiusMax > radiusMin;
}

bool RadarWorkzone::ZoneData::operator==(const ZoneData& other) const
{
    return enabled == other.enabled && azimuthMin == other.azimuthMin && azimuthMax == other.azimuthMax
           && radiusMin == other.radiusMin && radiusMax == other.radiusMax
           && altitudeThreshold == other.altitudeThreshold;
}

bool RadarWorkzone::ZoneData::operator!=(const ZoneData& other) const
{
    return !(*this == other);
}

bool RadarWorkzone::SectorData::isInitialized() const
{
    return isZonesValid(zones);
}

bool RadarWorkzone::SectorData::operator==(const SectorData& other) const
{
    return zones == other.zones;
}

bool RadarWorkzone::SectorData::operator!=(const SectorData& other) const
{
    return !(*this == other);
}

RadarWorkzone::RadarWorkzone(DeviceType::Value deviceType, Sector::Value startSector)
    : deviceType(deviceType)
    , startSector(startSector)
{
}

RadarWorkzone::RadarWorkzone(DeviceType::Value deviceType, Sector::Value startSector, Sectors sectors)
    : deviceType(deviceType)
    , startSector(startSector)
    , sectors(sectors)
{
}

RadarWorkzone::RadarWorkzone(const Zones& zones, DeviceType::Value deviceType, Sector::Value startSector)
    : deviceType(deviceType)
    , startSector(startSector)
{
    for (SectorData& sector : sectors)
        sector.zones = zones;
}

bool RadarWorkzone::sectorEnabled(int sector) const
{
    const int count = DeviceType::sectorsCount(deviceType);
    for (int k = 0; k < count; ++k) {
        if (static_cast<int>((static_cast<quint32>(startSector) + k) % sectorCount) == sector)
            return true;
    }
    return false;
}

int RadarWorkzone::realSectorNumber(int sector) const
{
    return static_cast<int>((static_cast<quint32>(sector) - static_cast<quint32>(startSector) + sectorCount)
                            % sectorCount);
}

bool RadarWorkzone::isStartSector(int sector) const
{
    return sector == static_cast<int>(startSector);
}

QList<Sector::Value> RadarWorkzone::enabledSectors() const
{
    QList<Sector::Value> result;
    const int count = DeviceType::sectorsCount(deviceType);
    for (int k = 0; k < count; ++k)
        result.append(static_cast<Sector::Value>((static_cast<quint32>(startSector) + k) % sectorCount));
    return result;
}

int RadarWorkzone::enabledZonesCount() const
{
    int count = 0;
    for (const Sector::Value sector : enabledSectors()) {
        for (const ZoneData& zone : sectors[sector].zones)
            count += zone.enabled ? 1 : 0;
    }
    return count;
}

bool RadarWorkzone::isInitialized() const
{
    // Counted from sector 0, not from the start sector.
    const int count = DeviceType::sectorsCount(deviceType);
    for (int i = 0; i < count && i < sectorCount; ++i) {
        if (sectors[i].isInitialized())
            return true;
    }
    return false;
}

RadarWorkzone::Zones RadarWorkzone::defaultZones(Model::Value model, DeviceType::Value deviceType)
{
    switch (model) {
    case Model::TQ_210: return getTq210DefaultZones(deviceType);
    case Model::TQ_340: return getTq340DefaultZones(deviceType);
    default: return Zones{};
    }
}

RadarWorkzone::Zones RadarWorkzone::getTq210DefaultZones(DeviceType::Value deviceType)
{
    static const Zones allRound = rings(1, 125, 250, 375, 500, 15);
    static const Zones narrow = rings(1, 175, 350, 525, 700, 15);
    return deviceType == DeviceType::SECTORS_360 ? allRound : narrow;
}

RadarWorkzone::Zones RadarWorkzone::getTq340DefaultZones(DeviceType::Value deviceType)
{
    static const Zones allRound = rings(15, 200, 400, 600, 800, 0);
    static const Zones half = rings(15, 250, 500, 750, 1000, 0);
    static const Zones narrow = rings(15, 300, 600, 900, 1200, 0);
    switch (deviceType) {
    case DeviceType::SECTORS_360: return allRound;
    case DeviceType::SECTORS_180: return half;
    default: return narrow;
    }
}

bool RadarWorkzone::isZonesValid(const Zones& zones)
{
    for (const ZoneData& zone : zones) {
        if (zone.isValid())
            return true;
    }
    return false;
}

bool RadarWorkzone::operator==(const RadarWorkzone& other) const
{
    return deviceType == other.deviceType && startSector == other.startSector && sectors == other.sectors;
}

bool RadarWorkzone::operator!=(const RadarWorkzone& other) const
{
    return !(*this == other);
}

QVariantMap toVariantMap(const RadarWorkzone& workzone, Model::Value model)
{
    QVariantMap map;
    map.insert(QStringLiteral("sectorsCount"), workzone.enabledSectors().size());
    map.insert(QStringLiteral("zonesCount"), workzone.enabledZonesCount());
    map.insert(QStringLiteral("startSector"), static_cast<int>(workzone.startSector));
    map.insert(QStringLiteral("range"), RadarTraits::maxRange(model, workzone.deviceType));
    return map;
}

} // namespace oculon

namespace {
namespace workzonekeys {
const QString deviceType = QStringLiteral("deviceType");
const QString startSector = QStringLiteral("startSector");
const QString sectors = QStringLiteral("sectors");
const QString zones = QStringLiteral("zones");
const QString enabled = QStringLiteral("enabled");
const QString azimuthMin = QStringLiteral("azimuthMin");
const QString azimuthMax = QStringLiteral("azimuthMax");
const QString radiusMin = QStringLiteral("radiusMin");
const QString radiusMax = QStringLiteral("radiusMax");
const QString altitudeThreshold = QStringLiteral("altitudeThreshold");
const QString altitudeBlank = QStringLiteral("altitudeBlank");
} // namespace workzonekeys
} // namespace

using oculon::RadarWorkzone;

template<>
QJsonValue ToJsonConverter<RadarWorkzone::ZoneData>::convert(const RadarWorkzone::ZoneData& zone)
{
    namespace k = workzonekeys;
    json::JsonObjectBuilder builder;
    builder.add(k::enabled, zone.enabled)
        .add(k::azimuthMin, zone.azimuthMin)
        .add(k::azimuthMax, zone.azimuthMax)
        .add(k::radiusMin, zone.radiusMin)
        .add(k::radiusMax, zone.radiusMax)
        .add(k::altitudeThreshold, zone.altitudeThreshold)
        .add(k::altitudeBlank, zone.altitudeBlank);
    return QJsonValue(builder.m_object);
}

template<>
RadarWorkzone::ZoneData FromJsonConverter<RadarWorkzone::ZoneData>::get(const QJsonValue& json)
{
    namespace k = workzonekeys;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    RadarWorkzone::ZoneData zone;
    zone.enabled = json::fromObject<bool>(object, k::enabled);
    zone.azimuthMin = json::fromObject<double>(object, k::azimuthMin);
    zone.azimuthMax = json::fromObject<double>(object, k::azimuthMax);
    zone.radiusMin = json::fromObject<double>(object, k::radiusMin);
    zone.radiusMax = json::fromObject<double>(object, k::radiusMax);
    zone.altitudeThreshold = json::fromObject<double>(object, k::altitudeThreshold);
    zone.altitudeBlank = json::fromObject<double>(object, k::altitudeBlank);
    return zone;
}

template<>
QJsonValue ToJsonConverter<RadarWorkzone::SectorData>::convert(const RadarWorkzone::SectorData& sector)
{
    json::JsonObjectBuilder builder;
    builder.add(workzonekeys::zones, sector.zones);
    return QJsonValue(builder.m_object);
}

template<>
RadarWorkzone::SectorData FromJsonConverter<RadarWorkzone::SectorData>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    RadarWorkzone::SectorData sector;
    sector.zones = json::fromObject<RadarWorkzone::Zones>(object, workzonekeys::zones);
    return sector;
}

template<>
QJsonValue ToJsonConverter<RadarWorkzone>::convert(const RadarWorkzone& workzone)
{
    namespace k = workzonekeys;
    json::JsonObjectBuilder builder;
    builder.add(k::deviceType, workzone.deviceType)
        .add(k::startSector, workzone.startSector)
        .add(k::sectors, workzone.sectors);
    return QJsonValue(builder.m_object);
}

template<>
RadarWorkzone FromJsonConverter<RadarWorkzone>::get(const QJsonValue& json)
{
    namespace k = workzonekeys;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    const auto deviceType = json::fromObject<DeviceType::Value>(object, k::deviceType);
    const auto startSector = json::fromObject<Sector::Value>(object, k::startSector);
    const auto sectors = json::fromObject<RadarWorkzone::Sectors>(object, k::sectors);
    return RadarWorkzone(deviceType, startSector, sectors);
}
