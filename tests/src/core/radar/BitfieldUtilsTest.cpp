#include "RadarTestSupport.h"

#include "core/BitfieldUtils.h"

#include <gtest/gtest.h>

using namespace oculon::BitfieldUtils;
using oculon::RadarWorkzone;

namespace {

RadarWorkzone::ZoneData enabledZone(double azMin, double azMax, double rMin, double rMax)
{
    return radartest::zone(true, azMin, azMax, rMin, rMax);
}

} // namespace

TEST(BitfieldUtils, PolarToCartesian)
{
    const CartesianPoint east = polarToCartesian({10, 90});
    EXPECT_EQ(east[0], 10.0);
    EXPECT_EQ(east[1], 0.0);
    const struct
    {
        double azimuth;
        double x;
        double y;
    } cases[] = {{0, 6.1e-16, 10}, {180, 6.1e-16, -10}, {270, -10, -1.2e-15}, {45, 7.0710678, 7.0710678}};
    for (const auto& c : cases) {
        const CartesianPoint point = polarToCartesian({10, c.azimuth});
        EXPECT_NEAR(point[0], c.x, 1e-7) << c.azimuth;
        EXPECT_NEAR(point[1], c.y, 1e-7) << c.azimuth;
    }
    EXPECT_NE(polarToCartesian({10, 0})[0], 0.0) << "computed through the angle, not special-cased";
    EXPECT_EQ(bitfieldIndexToCartesian({0, 123}), (CartesianPoint{0, 0}));
}

TEST(BitfieldUtils, IndexPivotAndPolarConversions)
{
    const struct
    {
        PolarPoint polar;
        BitfieldIndex index;
        BlankZonePivot pivot;
    } cases[] = {
        {{7.9, 359.5}, {1, 359}, {359, 7}}, {{8, -0.5}, {2, -1}, {0, 8}},   {{7.9, -0.5}, {1, -1}, {0, 7}},
        {{0, 360.2}, {0, 360}, {360, 0}},   {{4000.1, -179.9}, {1000, -180}, {-179, 4000}},
    };
    for (const auto& c : cases) {
        const BitfieldIndex index = polarToBitfieldIndex(c.polar);
        EXPECT_EQ(index.radius, c.index.radius) << c.polar.radius;
        EXPECT_EQ(index.azimuth, c.index.azimuth) << c.polar.azimuth;
        EXPECT_EQ(polarToBlankZonePivot(c.polar), c.pivot) << c.polar.radius << " " << c.polar.azimuth;
    }
    const PolarPoint corner = bitfieldIndexToPolar({2, -1});
    EXPECT_EQ(corner.radius, 8.0);
    EXPECT_EQ(corner.azimuth, -1.0);
    EXPECT_EQ(bitfieldIndexToBlankZonePivot({2, -1}), (BlankZonePivot{-1, 8}));
    EXPECT_EQ(BitfieldIndex::radiusStep, 4u);
    EXPECT_EQ(BitfieldIndex::azimuthStep, 1);
}

TEST(BitfieldUtils, SectorExtents)
{
    RadarWorkzone::SectorData sector;
    sector.zones[1] = enabledZone(-10, 20, 30, 400);
    sector.zones[1].enabled = false;
    EXPECT_FALSE(maxVisibleRadius(sector) || minVisibleRadius(sector) || maxVisibleAzimuth(sector)
                 || minVisibleAzimuth(sector));
    sector.zones[2] = enabledZone(-5, 7, 50, 60);
    EXPECT_EQ(maxVisibleRadius(sector), 60.0);
    EXPECT_EQ(minVisibleRadius(sector), 50.0);
    EXPECT_EQ(maxVisibleAzimuth(sector), 7.0);
    EXPECT_EQ(minVisibleAzimuth(sector), -5.0);
    sector.zones[3] = enabledZone(-25, 2, 55, 90);
    EXPECT_EQ(maxVisibleRadius(sector), 90.0);
    EXPECT_EQ(minVisibleRadius(sector), 50.0);
    EXPECT_EQ(minVisibleAzimuth(sector), -25.0);
    EXPECT_EQ(maxVisibleAzimuth(sector), 7.0);
}

TEST(BitfieldUtils, WorkzoneExtentsCoverOnlyEnabledSectors)
{
    RadarWorkzone workzone(DeviceType::SECTORS_120, Sector::SECTOR_5);
    workzone.sectors[2].zones[0] = enabledZone(-30, 30, 1, 5000); // sector 2 is not covered
    EXPECT_FALSE(maxVisibleRadius(workzone));
    EXPECT_FALSE(minVisibleAzimuth(workzone));

    workzone.sectors[5].zones[1] = enabledZone(-10, 12, 35, 600);
    workzone.sectors[0].zones[3] = enabledZone(-30, 8, 20, 750);
    EXPECT_EQ(maxVisibleRadius(workzone), 750.0);
    EXPECT_EQ(minVisibleRadius(workzone), 20.0);
    EXPECT_EQ(minVisibleAzimuth(workzone), -30.0);
    EXPECT_EQ(maxVisibleAzimuth(workzone), 12.0);
}
