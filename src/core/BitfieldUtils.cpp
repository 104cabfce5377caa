#include "core/BitfieldUtils.h"

#include <cmath>

namespace oculon {
namespace BitfieldUtils {

namespace {

using Zone = RadarWorkzone::ZoneData;
using ZoneField = double Zone::*;
using Prefer = bool (*)(double candidate, double current);

bool greater(double candidate, double current)
{
    return candidate > current;
}

bool smaller(double candidate, double current)
{
    return candidate < current;
}

/// Takes \a value when nothing was found yet, or when \a prefer picks it over the current one.
void keep(std::optional<double>& result, double value, Prefer prefer)
{
    if (!result || prefer(value, *result))
        result = value;
}

std::optional<double> sectorExtent(const RadarWorkzone::SectorData& sector, ZoneField field, Prefer prefer)
{
    std::optional<double> result;
    for (const Zone& zone : sector.zones) {
        if (zone.enabled)
            keep(result, zone.*field, prefer);
    }
    return result;
}

std::optional<double> workzoneExtent(const RadarWorkzone& workzone, ZoneField field, Prefer prefer)
{
    std::optional<double> result;
    for (const Sector::Value sector : workzone.enabledSectors()) {
        if (const auto extent = sectorExtent(workzone.sectors[sector], field, prefer))
            keep(result, *extent, prefer);
    }
    return result;
}

/// Whole part of \a value in 64 bits; values no 64-bit integer holds (NaN included) give 0
/// rather than undefined behaviour. Callers keep the low 32 bits.
qint64 wholePart(double value)
{
    if (!(std::fabs(value) < 9.2e18))
        return 0;
    return static_cast<qint64>(value);
}

} // namespace

CartesianPoint polarToCartesian(const PolarPoint& point)
{
    const double angle = point.azimuth * (-M_PI / 180.0) + M_PI / 2.0;
    return {point.radius * std::cos(angle), point.radius * std::sin(angle)};
}

PolarPoint bitfieldIndexToPolar(const BitfieldIndex& index)
{
    PolarPoint point;
    point.radius = static_cast<double>(index.radius * BitfieldIndex::radiusStep);
    point.azimuth = static_cast<double>(index.azimuth * BitfieldIndex::azimuthStep);
    return point;
}

CartesianPoint bitfieldIndexToCartesian(const BitfieldIndex& index)
{
    return polarToCartesian(bitfieldIndexToPolar(index));
}

BitfieldIndex polarToBitfieldIndex(const PolarPoint& point)
{
    BitfieldIndex index;
    index.radius = static_cast<BitfieldIndex::Radius>(wholePart(std::floor(point.radius / BitfieldIndex::radiusStep)));
    index.azimuth =
        static_cast<BitfieldIndex::Azimuth>(wholePart(std::floor(point.azimuth / BitfieldIndex::azimuthStep)));
    return index;
}

BlankZonePivot polarToBlankZonePivot(const PolarPoint& point)
{
    return {static_cast<qint32>(wholePart(point.azimuth)), static_cast<quint32>(wholePart(point.radius))};
}

BlankZonePivot bitfieldIndexToBlankZonePivot(const BitfieldIndex& index)
{
    return polarToBlankZonePivot(bitfieldIndexToPolar(index));
}

OptionalRadarRadius maxVisibleRadius(const RadarWorkzone& workzone)
{
    return workzoneExtent(workzone, &Zone::radiusMax, greater);
}

OptionalRadarRadius minVisibleRadius(const RadarWorkzone& workzone)
{
    return workzoneExtent(workzone, &Zone::radiusMin, smaller);
}

OptionalRadarAzimuth maxVisibleAzimuth(const RadarWorkzone& workzone)
{
    return workzoneExtent(workzone, &Zone::azimuthMax, greater);
}

OptionalRadarAzimuth minVisibleAzimuth(const RadarWorkzone& workzone)
{
    return workzoneExtent(workzone, &Zone::azimuthMin, smaller);
}

OptionalRadarRadius maxVisibleRadius(const RadarWorkzone::SectorData& sector)
{
    return sectorExtent(sector, &Zone::radiusMax, greater);
}

OptionalRadarRadius minVisibleRadius(const RadarWorkzone::SectorData& sector)
{
    return sectorExtent(sector, &Zone::radiusMin, smaller);
}

OptionalRadarAzimuth maxVisibleAzimuth(const RadarWorkzone::SectorData& sector)
{
    return sectorExtent(sector, &Zone::azimuthMax, greater);
}

OptionalRadarAzimuth minVisibleAzimuth(const RadarWorkzone::SectorData& sector)
{
    return sectorExtent(sector, &Zone::azimuthMin, smaller);
}

} // namespace BitfieldUtils
} // namespace oculon
