#include "RadarTestSupport.h"

#include "core/radar/RadarWorkzone.h"

#include <exception/ConversionError>

#include <gtest/gtest.h>

#include <cmath>

using oculon::RadarWorkzone;
using exception::json::MissingNode;
using exception::json::UnexpectedType;
using radartest::zone;

namespace {

/// A work zone whose every number differs, so a misplaced key shows in a round trip.
RadarWorkzone numberedWorkzone()
{
    RadarWorkzone workzone(DeviceType::SECTORS_120, Sector::SECTOR_5);
    for (int s = 0; s < 6; ++s) {
        for (int z = 0; z < 4; ++z) {
            auto& data = workzone.sectors[s].zones[z];
            const double n = 10 * s + z;
            data = zone((s + z) % 2 == 0, -30 + n / 8, n / 4, n + 0.5, 2 * n + 1);
            data.altitudeThreshold = n + 0.25;
            data.altitudeBlank = -n;
        }
    }
    return workzone;
}

} // namespace

TEST(RadarWorkzone, EnabledSectorsOfAHalfCircle)
{
    const RadarWorkzone workzone(DeviceType::SECTORS_180, Sector::SECTOR_4);
    EXPECT_EQ(workzone.enabledSectors(), (QList<Sector::Value>{Sector::SECTOR_4, Sector::SECTOR_5, Sector::SECTOR_0}));
    EXPECT_FALSE(workzone.sectorEnabled(1));
    EXPECT_TRUE(workzone.sectorEnabled(0));
    EXPECT_FALSE(workzone.sectorEnabled(6));
    EXPECT_FALSE(workzone.sectorEnabled(-1));
    EXPECT_EQ(workzone.realSectorNumber(0), 2);
    EXPECT_EQ(workzone.realSectorNumber(4), 0);
    EXPECT_EQ(workzone.realSectorNumber(5), 1);
    EXPECT_EQ(workzone.realSectorNumber(3), 5);
    EXPECT_TRUE(workzone.isStartSector(4));
    EXPECT_FALSE(workzone.isStartSector(0));

    const RadarWorkzone allRound(DeviceType::SECTORS_360, Sector::SECTOR_2);
    EXPECT_EQ(allRound.enabledSectors(),
              (QList<Sector::Value>{Sector::SECTOR_2, Sector::SECTOR_3, Sector::SECTOR_4, Sector::SECTOR_5,
                                    Sector::SECTOR_0, Sector::SECTOR_1}));
}

TEST(RadarWorkzone, CountTypeHasNoEnabledSectors)
{
    RadarWorkzone workzone(RadarWorkzone::getTq340DefaultZones(DeviceType::SECTORS_360), DeviceType::COUNT,
                           Sector::SECTOR_1);
    EXPECT_TRUE(workzone.enabledSectors().isEmpty());
    EXPECT_EQ(workzone.enabledZonesCount(), 0);
    EXPECT_FALSE(workzone.isInitialized());
    for (int s = 0; s < 6; ++s)
        EXPECT_FALSE(workzone.sectorEnabled(s)) << s;
    EXPECT_EQ(workzone.realSectorNumber(0), 5);
}

TEST(RadarWorkzone, ZonesCountOnlyInEnabledSectors)
{
    RadarWorkzone workzone(DeviceType::SECTORS_60, Sector::SECTOR_3);
    workzone.sectors[3].zones[0].enabled = true;
    workzone.sectors[3].zones[2].enabled = true; // not valid, counted all the same
    workzone.sectors[1].zones[1] = zone(true, -30, 30, 1, 100);
    EXPECT_EQ(workzone.enabledZonesCount(), 2);
}

TEST(RadarWorkzone, Validity)
{
    EXPECT_TRUE(zone(false, -30, 30, 0, 1).isValid());
    EXPECT_FALSE(zone(true, 10, 10, 0, 1).isValid());
    EXPECT_FALSE(zone(true, -10, 10, 5, 5).isValid());
    EXPECT_FALSE(zone(true, 10, -10, 0, 5).isValid());
    EXPECT_FALSE(zone(true, std::nan(""), 10, 0, 5).isValid());
    EXPECT_FALSE(zone(true, 0, 10, 0, std::nan("")).isValid());

    RadarWorkzone::SectorData sector;
    EXPECT_FALSE(sector.isInitialized());
    sector.zones[3] = zone(false, -5, 5, 10, 20);
    EXPECT_TRUE(sector.isInitialized()) << "a disabled valid zone initialises its sector";
    EXPECT_TRUE(RadarWorkzone::isZonesValid(sector.zones));
    EXPECT_FALSE(RadarWorkzone::isZonesValid(RadarWorkzone::Zones{}));

    // Initialisation is looked for from sector 0, not from the start sector.
    RadarWorkzone single(DeviceType::SECTORS_60, Sector::SECTOR_3);
    single.sectors[3] = sector;
    EXPECT_FALSE(single.isInitialized());
    single.sectors[0] = sector;
    EXPECT_TRUE(single.isInitialized());
}

TEST(RadarWorkzone, EqualityIgnoresOnlyAltitudeBlank)
{
    const RadarWorkzone base = numberedWorkzone();
    RadarWorkzone other = base;
    other.sectors[2].zones[1].altitudeBlank = 999;
    EXPECT_EQ(base, other);
    EXPECT_FALSE(base != other);

    other = base;
    other.sectors[1].zones[3].altitudeThreshold += 1; // sector 1 lies outside the enabled set
    EXPECT_FALSE(base.sectorEnabled(1));
    EXPECT_NE(base, other);

    other = base;
    other.startSector = Sector::SECTOR_0;
    EXPECT_NE(base, other);
    other = base;
    other.deviceType = DeviceType::SECTORS_60;
    EXPECT_NE(base, other);

    other = base;
    other.sectors[0].zones[0].radiusMax = std::nan("");
    const RadarWorkzone copy = other;
    EXPECT_NE(copy, other);
}

TEST(RadarWorkzone, DefaultZones)
{
    struct Case
    {
        Model::Value model;
        DeviceType::Value type;
        double last;
        double first;
        double threshold;
    };
    const Case cases[] = {
        {Model::TQ_210, DeviceType::SECTORS_360, 500, 1, 15},   {Model::TQ_210, DeviceType::SECTORS_60, 700, 1, 15},
        {Model::TQ_210, DeviceType::COUNT, 700, 1, 15},         {Model::TQ_340, DeviceType::SECTORS_360, 800, 15, 0},
        {Model::TQ_340, DeviceType::SECTORS_180, 1000, 15, 0},  {Model::TQ_340, DeviceType::SECTORS_120, 1200, 15, 0},
        {Model::TQ_340, DeviceType::COUNT, 1200, 15, 0},
    };
    for (const Case& c : cases) {
        const RadarWorkzone::Zones zones = RadarWorkzone::defaultZones(c.model, c.type);
        EXPECT_EQ(zones[0].radiusMin, c.first) << c.model << " " << c.type;
        for (int z = 0; z < 4; ++z) {
            EXPECT_TRUE(zones[z].enabled);
            EXPECT_EQ(zones[z].azimuthMin, -30);
            EXPECT_EQ(zones[z].azimuthMax, 30);
            EXPECT_EQ(zones[z].radiusMax, c.last * (z + 1) / 4) << c.model << " " << c.type << " " << z;
            if (z > 0) {
                EXPECT_EQ(zones[z].radiusMin, zones[z - 1].radiusMax);
            }
            EXPECT_EQ(zones[z].altitudeThreshold, c.threshold);
            EXPECT_EQ(zones[z].altitudeBlank, 0);
        }
    }
    EXPECT_EQ(RadarWorkzone::defaultZones(Model::UNKNOWN, DeviceType::SECTORS_360), RadarWorkzone::Zones{});
    EXPECT_EQ(RadarWorkzone::defaultZones(Model::COUNT, DeviceType::SECTORS_360), RadarWorkzone::Zones{});
}

TEST(RadarWorkzone, ZonesConstructorFillsEverySector)
{
    const auto zones = RadarWorkzone::getTq210DefaultZones(DeviceType::SECTORS_60);
    const RadarWorkzone workzone(zones, DeviceType::SECTORS_60, Sector::SECTOR_2);
    for (const auto& sector : workzone.sectors)
        EXPECT_EQ(sector.zones, zones);
    EXPECT_EQ(workzone.deviceType, DeviceType::SECTORS_60);
    EXPECT_EQ(workzone.startSector, Sector::SECTOR_2);
}

TEST(RadarWorkzoneJson, WritesCamelCaseSixSectorsOfFourZones)
{
    const QJsonObject written = json::toValue(numberedWorkzone()).toObject();
    EXPECT_EQ(written.value("deviceType"), QJsonValue("SECTORS_120"));
    EXPECT_EQ(written.value("startSector"), QJsonValue("SECTOR_5"));
    const QJsonArray sectors = written.value("sectors").toArray();
    ASSERT_EQ(sectors.size(), 6);
    const QJsonArray zones = sectors.at(1).toObject().value("zones").toArray();
    ASSERT_EQ(zones.size(), 4);
    EXPECT_EQ(zones.at(2).toObject(), zelttest::jsonObject(R"({"enabled": false, "azimuthMin": -28.5,
        "azimuthMax": 3, "radiusMin": 12.5, "radiusMax": 25, "altitudeThreshold": 12.25, "altitudeBlank": -12})"));

    const RadarWorkzone back = radartest::throughText(numberedWorkzone());
    EXPECT_EQ(back, numberedWorkzone());
    for (int s = 0; s < 6; ++s)
        for (int z = 0; z < 4; ++z)
            EXPECT_EQ(back.sectors[s].zones[z].altitudeBlank, -(10 * s + z));
}

TEST(RadarWorkzoneJson, ReaderChecksFormOnly)
{
    QJsonObject object = json::toValue(numberedWorkzone()).toObject();
    object.insert("extra", 1);
    object.insert("deviceType", "COUNT");
    QJsonArray sectors = object.value("sectors").toArray();
    QJsonObject sector = sectors.at(0).toObject();
    QJsonArray zones = sector.value("zones").toArray();
    QJsonObject first = zones.at(0).toObject();
    first.insert("enabled", 1);
    first.insert("radiusMin", 15);
    first.insert("azimuthMin", 20);
    first.insert("azimuthMax", -20);
    zones.replace(0, first);
    QJsonObject second = zones.at(1).toObject();
    second.insert("enabled", 0);
    zones.replace(1, second);
    sector.insert("zones", zones);
    sectors.replace(0, sector);
    object.insert("sectors", sectors);

    const auto read = json::fromObject<RadarWorkzone>(QJsonObject{{"workzone", object}}, "workzone");
    EXPECT_EQ(read.deviceType, DeviceType::COUNT);
    EXPECT_TRUE(read.enabledSectors().isEmpty());
    EXPECT_TRUE(read.sectors[0].zones[0].enabled);
    EXPECT_FALSE(read.sectors[0].zones[1].enabled);
    EXPECT_EQ(read.sectors[0].zones[0].radiusMin, 15.0);
    EXPECT_EQ(read.sectors[0].zones[0].azimuthMin, 20.0);
}

TEST(RadarWorkzoneJson, FailuresCarryTheirKeyPath)
{
    const QJsonObject good = json::toValue(numberedWorkzone()).toObject();
    // Replaces one zone key of sector s, zone z (QJsonValue::Undefined removes it).
    auto withZoneKey = [&](int s, int z, const char* key, const QJsonValue& value) {
        QJsonObject object = good;
        QJsonArray sectors = object.value("sectors").toArray();
        QJsonObject sector = sectors.at(s).toObject();
        QJsonArray zones = sector.value("zones").toArray();
        QJsonObject zoneObject = zones.at(z).toObject();
        if (value.isUndefined())
            zoneObject.remove(key);
        else
            zoneObject.insert(key, value);
        zones.replace(z, zoneObject);
        sector.insert("zones", zones);
        sectors.replace(s, sector);
        object.insert("sectors", sectors);
        return QJsonObject{{"workzone", object}};
    };
    auto readWorkzone = [](const QJsonObject& outer) { return [outer] { json::fromObject<RadarWorkzone>(outer, "workzone"); }; };
    using radartest::failureKey;

    EXPECT_EQ(failureKey<MissingNode>(readWorkzone(withZoneKey(2, 1, "altitudeBlank", QJsonValue::Undefined))),
              "workzone > sectors > 2 > zones > 1 > altitudeBlank");
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(withZoneKey(5, 3, "radiusMax", "15"))),
              "workzone > sectors > 5 > zones > 3 > radiusMax");
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(withZoneKey(0, 0, "enabled", "true"))),
              "workzone > sectors > 0 > zones > 0 > enabled");
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(withZoneKey(4, 2, "azimuthMin", QJsonValue::Null))),
              "workzone > sectors > 4 > zones > 2 > azimuthMin");

    auto withKey = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = good;
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return QJsonObject{{"workzone", object}};
    };
    QJsonArray five = good.value("sectors").toArray();
    five.removeLast();
    QJsonArray seven = good.value("sectors").toArray();
    seven.append(seven.at(0));
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(withKey("sectors", five))), "workzone > sectors");
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(withKey("sectors", seven))), "workzone > sectors");
    EXPECT_EQ(failureKey<MissingNode>(readWorkzone(withKey("deviceType", QJsonValue::Undefined))), "workzone > deviceType");
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(withKey("deviceType", 0))), "workzone > deviceType");
    EXPECT_EQ(failureKey<exception::ConversionError>(readWorkzone(withKey("startSector", "SECTOR_6"))),
              "workzone > startSector");
    EXPECT_EQ(failureKey<exception::ConversionError>(readWorkzone(withKey("startSector", "sector_0"))),
              "workzone > startSector");

    QJsonArray shortZones = good.value("sectors").toArray();
    QJsonObject sector = shortZones.at(3).toObject();
    QJsonArray zones = sector.value("zones").toArray();
    zones.removeLast();
    sector.insert("zones", zones);
    shortZones.replace(3, sector);
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(withKey("sectors", shortZones))), "workzone > sectors > 3 > zones");
    shortZones.replace(3, 7);
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(withKey("sectors", shortZones))), "workzone > sectors > 3");
    EXPECT_EQ(failureKey<UnexpectedType>(readWorkzone(QJsonObject{{"workzone", QJsonArray()}})), "workzone");
}

TEST(RadarWorkzoneJson, VariantMap)
{
    RadarWorkzone workzone(DeviceType::SECTORS_180, Sector::SECTOR_4);
    workzone.sectors[5].zones[0].enabled = true;
    workzone.sectors[5].zones[3].enabled = true;
    workzone.sectors[2].zones[0].enabled = true;
    workzone.sectors[2].zones[1].enabled = true;
    workzone.sectors[2].zones[2].enabled = true;
    const QVariantMap map = oculon::toVariantMap(workzone, Model::TQ_340);
    EXPECT_EQ(map.value("sectorsCount"), QVariant(3));
    EXPECT_EQ(map.value("zonesCount"), QVariant(2));
    EXPECT_EQ(map.value("startSector"), QVariant(4));
    EXPECT_EQ(map.value("range"), QVariant(1000));
    EXPECT_EQ(map.size(), 4);
}
