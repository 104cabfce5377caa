#pragma once

#include "core/properties/DeviceType.h"
#include "core/properties/Model.h"
#include "core/properties/Sector.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QList>
#include <QVariantMap>

#include <array>

namespace oculon {

/// The work zone of one radar: which of its six 60-degree sectors it covers and, per sector,
/// four annular zones. Azimuths are degrees from the centre line of the zone's sector, radii
/// metres from the radar. The record stores whatever it is given; validity is only asked for.
struct RadarWorkzone
{
    using Radius = double;
    using Azimuth = double;
    using Altitude = double;

    struct ZoneData
    {
        bool enabled = false;
        Azimuth azimuthMin = 0;
        Azimuth azimuthMax = 0;
        Radius radiusMin = 0;
        Radius radiusMax = 0;
        Altitude altitudeThreshold = 0;
        Altitude altitudeBlank = 0;

        /// Both intervals non-empty; nothing else is looked at.
        bool isValid() const;
        /// Ignores altitudeBlank: the settings comparison of the device service relies on it.
        bool operator==(const ZoneData& other) const;
        bool operator!=(const ZoneData& other) const;
    };

    using Zones = std::array<ZoneData, 4>;

    struct SectorData
    {
        Zones zones{};

        /// At least one valid zone, enabled or not.
        bool isInitialized() const;
        bool operator==(const SectorData& other) const;
        bool operator!=(const SectorData& other) const;
    };

    using Sectors = std::array<SectorData, 6>;

    RadarWorkzone(DeviceType::Value deviceType, Sector::Value startSector);
    RadarWorkzone(DeviceType::Value deviceType, Sector::Value startSector, Sectors sectors);
    /// Every sector gets a copy of \a zones.
    RadarWorkzone(const Zones& zones, DeviceType::Value deviceType, Sector::Value startSector);

    bool sectorEnabled(int sector) const;
    /// Position of \a sector counted from the start sector, enabled or not.
    int realSectorNumber(int sector) const;
    bool isStartSector(int sector) const;
    /// The enabled sectors, start sector first.
    QList<Sector::Value> enabledSectors() const;
    /// Enabled zones of the enabled sectors.
    int enabledZonesCount() const;
    /// Whether one of the first n sectors (n from the device type, counted from sector 0) holds
    /// a valid zone.
    bool isInitialized() const;

    static Zones defaultZones(Model::Value model, DeviceType::Value deviceType);
    static Zones getTq210DefaultZones(DeviceType::Value deviceType);
    static Zones getTq340DefaultZones(DeviceType::Value deviceType);
    /// At least one of \a zones is valid.
    static bool isZonesValid(const Zones& zones);

    bool operator==(const RadarWorkzone& other) const;
    bool operator!=(const RadarWorkzone& other) const;

    DeviceType::Value deviceType;
    Sector::Value startSector;
    Sectors sectors{};
};

/// "sectorsCount", "zonesCount", "startSector" and "range" (the model's longest range for the
/// work zone's device type), all ints.
QVariantMap toVariantMap(const RadarWorkzone& workzone, Model::Value model);

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::RadarWorkzone::ZoneData>::convert(const oculon::RadarWorkzone::ZoneData& zone);
template<>
oculon::RadarWorkzone::ZoneData FromJsonConverter<oculon::RadarWorkzone::ZoneData>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<oculon::RadarWorkzone::SectorData>::convert(const oculon::RadarWorkzone::SectorData& sector);
template<>
oculon::RadarWorkzone::SectorData FromJsonConverter<oculon::RadarWorkzone::SectorData>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<oculon::RadarWorkzone>::convert(const oculon::RadarWorkzone& workzone);
template<>
oculon::RadarWorkzone FromJsonConverter<oculon::RadarWorkzone>::get(const QJsonValue& json);
